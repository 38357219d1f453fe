// Loading a form's stored layout: every name the layout uses must be bound,
// and every name the form binds must be in the layout.
#include "shown_test_form.h"

using namespace vcl;

namespace {

// The test form's layout with one change made to it.
FormLayout Changed(const std::function<void(FormLayout&)>& change) {
  FormLayout layout = TTestForm::Layout();
  change(layout);
  return layout;
}

ControlLayout& Entry(FormLayout& layout, const char* name) {
  for (ControlLayout& control : layout.Controls) {
    if (std::string(control.Name) == name) {
      return control;
    }
  }
  throw std::logic_error(name);
}

TEST(Layouts, EveryNameMissingOnEitherSideIsNamed) {
  struct Case {
    const char* what;
    FormLayout layout;
    String named;
  } cases[] = {
      {"a handler the form does not have",
       Changed([](FormLayout& l) { Entry(l, "Front").OnClick = "NoSuchClick"; }), L"NoSuchClick"},
      {"a field the layout does not have", Changed([](FormLayout& l) {
         std::erase_if(l.Controls, [](auto& c) { return std::string(c.Name) == "Hidden"; });
       }),
       L"Hidden"},
      {"a handler the layout never uses", Changed([](FormLayout& l) { l.OnMouseDown = nullptr; }),
       L"FormDown"},
      {"a field of another kind",
       Changed([](FormLayout& l) { Entry(l, "Edit").Kind = KindOf<TLabel>; }), L"Edit"},
      {"a parent the layout does not have",
       Changed([](FormLayout& l) { Entry(l, "Edit").Parent = "Nowhere"; }), L"Nowhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      new TTestForm(Application, c.layout); // owned by the application
      ADD_FAILURE() << "the layout loaded";
    } catch (const Exception& e) {
      EXPECT_NE(e.Message().find(c.named), String::npos) << ToUtf8(e.Message());
    }
  }
}

TEST(Layouts, TheTestFormLoadsWithEveryNameBound) {
  TTestForm* form = nullptr;
  Application->CreateForm(form);
  EXPECT_NE(form->Edit, nullptr);
  EXPECT_EQ(form->Edit->Text, L"start");
  EXPECT_EQ(form->Panel->Parent(), form);
  EXPECT_EQ(form->Button->Caption, L"Go");
}

} // namespace
