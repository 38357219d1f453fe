// Modal forms: their own loop inside the application's, and how they end.
#include "shown_test_form.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace vcl;
using vcl::headless::World;

namespace {

class ModalLoop : public ::testing::Test {
protected:
  void SetUp() override {
    Application->CreateForm(owner);
    owner->Show();
    dialog = new TTestForm(owner);
    dialog->Position = TPosition::poOwnerFormCenter;
  }
  TTestForm* owner = nullptr;
  TTestForm* dialog = nullptr;
  World& world = World::Get();
};

TEST_F(ModalLoop, TheCloseBoxEndsItWithCancelRunsTheCloseHandlerAndHidesTheForm) {
  bool ownerEnabledMeanwhile = true;
  world.Then([&] {
    ownerEnabledMeanwhile = world.Window(owner).Enabled;
    EXPECT_EQ(world.ActiveForm(), dialog);
    world.PressCloseBox(dialog);
  });
  EXPECT_EQ(dialog->ShowModal(), mrCancel);

  EXPECT_FALSE(ownerEnabledMeanwhile);
  EXPECT_TRUE(world.Window(owner).Enabled);
  EXPECT_FALSE(world.Window(dialog).Visible);
  EXPECT_EQ(dialog->Events, (std::vector<std::string>{"create", "close"}));
  EXPECT_EQ(dialog->Owner(), owner); // hidden, not destroyed
}

TEST_F(ModalLoop, ACloseHandlerThatRefusesKeepsItOpen) {
  dialog->CloseAction = TCloseAction::caNone;
  world.Then([&] { world.PressCloseBox(dialog); }).Then([&] {
    EXPECT_TRUE(world.Window(dialog).Visible);
    dialog->CloseAction = TCloseAction::caHide;
    world.PressCloseBox(dialog);
  });
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_EQ(dialog->Events, (std::vector<std::string>{"create", "close", "close"}));
}

TEST_F(ModalLoop, PassesTheApplicationHookAndStillDispatchesToEveryWindow) {
  std::vector<HWND> hooked;
  Application->OnMessage = [&](MSG& msg, bool&) { hooked.push_back(msg.hwnd); };
  world
      .Then([&] {
        world.ClickAt(dialog, {160, 10});
        world.ClickAt(owner, {160, 10}); // disabled: dispatched, but it takes no input
      })
      .Then([&] { world.PressCloseBox(dialog); });
  dialog->ShowModal();

  EXPECT_EQ(dialog->Events,
            (std::vector<std::string>{"create", "Front left 10,10", "Front click", "close"}));
  EXPECT_EQ(owner->Events, std::vector<std::string>{"create"});
  EXPECT_EQ(hooked.size(), 5u); // two clicks and the close
}

TEST_F(ModalLoop, OpensCentredOverItsOwner) {
  world.Then([&] { world.PressCloseBox(dialog); });
  dialog->ShowModal();
  TRect ownerBounds = owner->BoundsRect();
  TRect bounds = dialog->BoundsRect();
  EXPECT_EQ(bounds.Left - ownerBounds.Left, ownerBounds.Right - bounds.Right);
  EXPECT_EQ(bounds.Top - ownerBounds.Top, ownerBounds.Bottom - bounds.Bottom);
  EXPECT_EQ(dialog->ClientWidth, 400);
  EXPECT_EQ(dialog->Width, 400 + 6); // the dialog frame of this world
}

TEST_F(ModalLoop, WorkThatFailsInsideItStillEnablesTheOtherFormsAndHidesIt) {
  world.Then([] { throw std::runtime_error("the work run in the loop failed"); });
  EXPECT_THROW(dialog->ShowModal(), std::runtime_error);

  EXPECT_TRUE(world.Window(owner).Enabled);
  EXPECT_FALSE(world.Window(dialog).Visible);
  EXPECT_FALSE(dialog->Modal());
}

TEST_F(ModalLoop, ACloseRequestToTheDisabledMainFormBringsItForwardAndClosesNothing) {
  world.Then([&] { world.PressCloseBox(owner); }).Then([&] {
    EXPECT_TRUE(world.Window(dialog).Visible);
    EXPECT_EQ(world.Window(dialog).BroughtToFront, 1);
    world.PressCloseBox(dialog);
  });
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_FALSE(Application->Terminated());
  EXPECT_TRUE(world.Window(owner).Visible);
  EXPECT_EQ(owner->Events, std::vector<std::string>{"create"});

  // Enabled again, the main form closes and ends the program as always.
  world.Then([&] { world.PressCloseBox(owner); });
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(world.Stalled());
  EXPECT_EQ(owner->Events, (std::vector<std::string>{"create", "close"}));
}

TEST(MainForm, ClosingItEndsRun) {
  TTestForm* form = nullptr;
  Application->CreateForm(form);
  World::Get().Then([&] { form->Close(); });
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_FALSE(World::Get().Stalled());
  EXPECT_EQ(form->Events, (std::vector<std::string>{"create", "close"}));
}

} // namespace
