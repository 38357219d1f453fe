#include "test_form.h"

using namespace vcl;

const FormLayout& TTestForm::Layout() {
  static const FormLayout layout = {
      .Name = "TestForm",
      .Caption = L"Test",
      .BorderStyle = TBorderStyle::bsDialog,
      .ClientWidth = 400,
      .ClientHeight = 300,
      .Position = TPosition::poScreenCenter,
      .OnCreate = "FormCreate",
      .OnClose = "FormClose",
      .OnMouseDown = "FormDown",
      .Controls =
          {
              {.Name = "Back", .Width = 200, .Height = 40, .OnMouseDown = "BackDown"},
              {.Name = "Front",
               .Left = 150,
               .Width = 100,
               .Height = 40,
               .Cursor = crHandPoint,
               .OnClick = "FrontClick",
               .OnMouseDown = "FrontDown"},
              {.Name = "Hidden", .Left = 60, .Top = 110, .Width = 20, .Height = 20},
              {.Name = "Panel",
               .Kind = KindOf<TPanel>,
               .Left = 50,
               .Top = 100,
               .Width = 100,
               .Height = 100},
              {.Name = "Edit",
               .Kind = KindOf<TEdit>,
               .Left = 10,
               .Top = 250,
               .Width = 100,
               .Height = 21,
               .Text = L"start",
               .TabOrder = 0},
              {.Name = "Button",
               .Kind = KindOf<TBitBtn>,
               .Left = 120,
               .Top = 250,
               .Width = 80,
               .Height = 25,
               .Caption = L"Go",
               .TabOrder = 1,
               .OnClick = "ButtonClick"},
          },
  };
  return layout;
}

TTestForm::TTestForm(TComponent* owner, const FormLayout& layout) : TForm(owner) {
  LoadLayout(layout, FormBindings()
                         .Field("Back", Back)
                         .Field("Front", Front)
                         .Field("Edit", Edit)
                         .Field("Button", Button)
                         .Field("Panel", Panel)
                         .Field("Hidden", Hidden)
                         .On("BackDown", this, &TTestForm::BackDown)
                         .On("FrontDown", this, &TTestForm::FrontDown)
                         .On("FrontClick", this, &TTestForm::FrontClick)
                         .On("ButtonClick", this, &TTestForm::ButtonClick)
                         .On("FormDown", this, &TTestForm::FormDown)
                         .On("FormCreate", this, &TTestForm::FormCreate)
                         .On("FormClose", this, &TTestForm::FormClose));
}

void TTestForm::FormDown(TObject*, TMouseButton button, TShiftState shift, int x, int y) {
  Press("Form", button, shift, x, y);
  if (ThrowOnFormPress) {
    throw Exception(L"The press went wrong");
  }
}

void TTestForm::Press(const char* what, TMouseButton button, TShiftState shift, int x, int y) {
  const char* name = button == TMouseButton::mbLeft    ? "left"
                     : button == TMouseButton::mbRight ? "right"
                                                       : "middle";
  std::string event =
      std::string(what) + " " + name + " " + std::to_string(x) + "," + std::to_string(y);
  if (shift.contains(TShiftStateItem::ssDouble)) {
    event += " double";
  }
  Record(event);
}
