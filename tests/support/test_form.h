// A small form for exercising the framework on any face: pictures that
// overlap, a panel, an edit box and a button, and handlers that write down
// what reached them ("Front left 10,5", "Front click", "create", ...).
#pragma once

#include "vcl/vcl.h"

#include <string>
#include <vector>

class TTestForm : public vcl::TForm {
public:
  vcl::TImage* Back = nullptr;  // 0,0 200x40, created first
  vcl::TImage* Front = nullptr; // 150,0 100x40, created later, overlapping Back
  vcl::TEdit* Edit = nullptr;
  vcl::TBitBtn* Button = nullptr;
  vcl::TPanel* Panel = nullptr; // 50,100 100x100 windowed, over Hidden
  vcl::TImage* Hidden = nullptr;

  std::vector<std::string> Events;

  explicit TTestForm(vcl::TComponent* owner, const vcl::FormLayout& layout = Layout());
  static const vcl::FormLayout& Layout();

  bool ThrowOnFormPress = false; // the form's press handler raises an Exception

  void Record(const std::string& what) { Events.push_back(what); }
  void BackDown(vcl::TObject*, vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
    Press("Back", b, s, x, y);
  }
  void FrontDown(vcl::TObject*, vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
    Press("Front", b, s, x, y);
  }
  void FrontClick(vcl::TObject*) { Record("Front click"); }
  void ButtonClick(vcl::TObject*) { Record("Button click"); }
  void FormDown(vcl::TObject*, vcl::TMouseButton b, vcl::TShiftState s, int x, int y);
  void FormCreate(vcl::TObject*) { Record("create"); }
  void FormClose(vcl::TObject*, vcl::TCloseAction& action) {
    Record("close");
    action = CloseAction;
  }
  vcl::TCloseAction CloseAction = vcl::TCloseAction::caHide;

private:
  // "<what> <button> <x>,<y>", and " double" for a double-click.
  void Press(const char* what, vcl::TMouseButton button, vcl::TShiftState shift, int x, int y);
};
