#include "backend_test_form.h"

using namespace vcl;

namespace {

const FormLayout InputFormLayout = {
    .Name = "InputForm",
    .Caption = L"Input",
    .BorderStyle = TBorderStyle::bsDialog,
    .ClientWidth = 400,
    .ClientHeight = 300,
    .Position = TPosition::poScreenCenter,
    .OnMouseDown = "FormDown",
    .Controls =
        {
            {.Name = "Back", .Width = 200, .Height = 40, .OnMouseDown = "BackDown"},
            {.Name = "Front",
             .Left = 150,
             .Width = 100,
             .Height = 40,
             .OnClick = "FrontClick",
             .OnMouseDown = "FrontDown"},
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

const char* ButtonName(TMouseButton button) {
  switch (button) {
  case TMouseButton::mbLeft:
    return "left";
  case TMouseButton::mbRight:
    return "right";
  default:
    return "middle";
  }
}

} // namespace

TInputForm::TInputForm(TComponent* owner) : TForm(owner) {
  LoadLayout(InputFormLayout, FormBindings()
                                  .Field("Back", Back)
                                  .Field("Front", Front)
                                  .Field("Edit", Edit)
                                  .Field("Button", Button)
                                  .On("BackDown", this, &TInputForm::BackDown)
                                  .On("FrontDown", this, &TInputForm::FrontDown)
                                  .On("FormDown", this, &TInputForm::FormDown)
                                  .On("FrontClick", this, &TInputForm::FrontClick)
                                  .On("ButtonClick", this, &TInputForm::ButtonClick));
}

void TInputForm::FormDown(TObject*, TMouseButton button, TShiftState shift, int x, int y) {
  Press("Form", button, shift, x, y);
  if (ThrowOnFormPress) {
    throw Exception(L"The press went wrong");
  }
}

void TInputForm::Press(const char* what, TMouseButton button, TShiftState shift, int x, int y) {
  std::string event = std::string(what) + " " + ButtonName(button) + " " + std::to_string(x) + "," +
                      std::to_string(y);
  if (shift.contains(TShiftStateItem::ssDouble)) {
    event += " double";
  }
  Events.push_back(event);
}
