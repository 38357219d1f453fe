// The standard error box and what the message loop does with exceptions.
#include "shown_test_form.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vcl;
using vcl::headless::World;

namespace {

TEST(ShowException, ShowsAnErrorBoxCaptionedWithTheTitleButNothingForAnAbort) {
  Application->Title = L"Varnelo";
  EAbort abort;
  Application->ShowException(&abort);
  EXPECT_TRUE(World::Get().MessageBoxes().empty());

  EIniFileException failure(L"Unable to write to option.ini");
  Application->ShowException(&failure);
  ASSERT_EQ(World::Get().MessageBoxes().size(), 1u);
  const auto& box = World::Get().MessageBoxes()[0];
  EXPECT_EQ(box.Caption, L"Varnelo");
  EXPECT_EQ(box.Text, L"Unable to write to option.ini.");
  EXPECT_TRUE(box.IsError);
}

TEST(MessageLoop, ShowsAnExceptionFromAHandlerAndGoesOn) {
  Application->Title = L"T";
  TTestForm* form = nullptr;
  Application->CreateForm(form);
  int clicks = 0;
  form->Front->OnClick = [&](TObject*) {
    ++clicks;
    throw Exception(L"broken");
  };
  World& world = World::Get();
  world.Then([&] { world.Click(form->Front); })
      .Then([&] {
        world.AdvanceTime(world.DoubleClickTime()); // a click of its own, not a double-click
        world.Click(form->Front);
      })
      .Then([&] { world.PressCloseBox(form); });
  Application->Run();

  EXPECT_EQ(clicks, 2);
  ASSERT_EQ(world.MessageBoxes().size(), 2u);
  EXPECT_EQ(world.MessageBoxes()[0].Text, L"broken.");
  EXPECT_FALSE(world.Stalled()); // the close box ended the loop
}

TEST(MessageLoop, LetsAnythingButAnExceptionLeaveRun) {
  TTestForm* form = nullptr;
  Application->CreateForm(form);
  form->Front->OnClick = [](TObject*) { throw std::runtime_error("not ours"); };
  World::Get().Then([&] { World::Get().Click(form->Front); });
  EXPECT_THROW(Application->Run(), std::runtime_error);
  EXPECT_TRUE(World::Get().MessageBoxes().empty());
}

TEST(FormCreation, ShowsAnErrorFromTheCreationHandlerAndStillCreatesTheForm) {
  FormLayout layout = TTestForm::Layout();
  layout.OnCreate = "FormClose"; // a handler of the wrong kind cannot be bound
  EXPECT_THROW(TTestForm(Application, layout), Exception);

  TTestForm* form = nullptr;
  Application->CreateForm(form);
  EXPECT_EQ(form->Events, std::vector<std::string>{"create"});

  // A creation handler that raises: the box shows, the form is there.
  struct TRaisingForm : TForm {
    explicit TRaisingForm(TComponent* owner) : TForm(owner) {
      FormLayout layout{.Name = "Raising", .OnCreate = "FormCreate", .Controls = {}};
      LoadLayout(layout, FormBindings().On("FormCreate", this, &TRaisingForm::FormCreate));
    }
    void FormCreate(TObject*) { throw Exception(L"Navigate failed"); }
  };
  auto* raising = new TRaisingForm(Application);
  raising->Show();
  ASSERT_EQ(World::Get().MessageBoxes().size(), 1u);
  EXPECT_EQ(World::Get().MessageBoxes()[0].Text, L"Navigate failed.");
  EXPECT_TRUE(World::Get().Window(raising).Visible);
}

} // namespace
