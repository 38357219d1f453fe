// A small form for exercising the framework: pictures that overlap, a panel
// with an edit box and a button, and handlers that write down what happened.
#pragma once

#include "vcl/headless.h"
#include "vcl/vcl.h"

#include <gtest/gtest.h>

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

  void Record(const std::string& what) { Events.push_back(what); }
  void BackDown(vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int x, int y) {
    Record("Back down " + std::to_string(x) + "," + std::to_string(y));
  }
  void FrontDown(vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int x, int y) {
    Record("Front down " + std::to_string(x) + "," + std::to_string(y));
  }
  void FrontClick(vcl::TObject*) { Record("Front click"); }
  void ButtonClick(vcl::TObject*) { Record("Button click"); }
  void FormDown(vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int x, int y) {
    Record("Form down " + std::to_string(x) + "," + std::to_string(y));
  }
  void FormCreate(vcl::TObject*) { Record("create"); }
  void FormClose(vcl::TObject*, vcl::TCloseAction& action) {
    Record("close");
    action = CloseAction;
  }
  vcl::TCloseAction CloseAction = vcl::TCloseAction::caHide;
};

// A fixture with the test form shown and its record empty.
class ShownTestForm : public ::testing::Test {
protected:
  void SetUp() override {
    vcl::Application->CreateForm(form);
    form->Show();
    form->Events.clear();
  }
  TTestForm* form = nullptr;
  vcl::headless::World& world = vcl::headless::World::Get();
};
