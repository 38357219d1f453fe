// A small form for the backend tests: two overlapping pictures, an edit box
// and a button, with handlers that write down what reached them.
#pragma once

#include "vcl/vcl.h"

#include <string>
#include <vector>

class TInputForm : public vcl::TForm {
public:
  vcl::TImage* Back = nullptr;    // 0,0 200x40
  vcl::TImage* Front = nullptr;   // 150,0 100x40, created later: over Back
  vcl::TEdit* Edit = nullptr;     // tab order 0
  vcl::TBitBtn* Button = nullptr; // tab order 1

  std::vector<std::string> Events;
  bool ThrowOnFormPress = false;

  explicit TInputForm(vcl::TComponent* owner);

  void BackDown(vcl::TObject*, vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
    Press("Back", b, s, x, y);
  }
  void FrontDown(vcl::TObject*, vcl::TMouseButton b, vcl::TShiftState s, int x, int y) {
    Press("Front", b, s, x, y);
  }
  void FormDown(vcl::TObject*, vcl::TMouseButton b, vcl::TShiftState s, int x, int y);
  void FrontClick(vcl::TObject*) { Events.push_back("Front click"); }
  void ButtonClick(vcl::TObject*) { Events.push_back("Button click"); }

private:
  void Press(const char* what, vcl::TMouseButton button, vcl::TShiftState shift, int x, int y);
};
