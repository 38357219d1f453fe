// Which control takes the mouse and the keyboard, and the application's
// message hook.
#include "shown_test_form.h"

#include <gtest/gtest.h>

using namespace vcl;
using vcl::headless::World;

namespace {

class FormInput : public ShownTestForm {};

TEST_F(FormInput, TheLaterPictureTakesThePressWindowedControlsLieAboveAll) {
  struct Case {
    TPoint point;
    const char* expected; // the recorded event, or "" for none
  } cases[] = {
      {{10, 10}, "Back left 10,10"},
      {{160, 10}, "Front left 10,10"}, // Front overlaps Back and was created later
      {{210, 39}, "Front left 60,39"},
      {{300, 10}, "Form left 300,10"}, // bare form
      {{65, 115}, ""},                 // Hidden lies under the panel's window
      {{30, 260}, ""},                 // the edit box's own window
  };
  for (const Case& c : cases) {
    form->Events.clear();
    world.PressAt(form, c.point);
    world.ReleaseAt(form, c.point);
    world.Pump();
    std::vector<std::string> expected;
    if (*c.expected != '\0') {
      expected.push_back(c.expected);
    }
    if (std::string(c.expected).starts_with("Front")) {
      expected.push_back("Front click");
    }
    EXPECT_EQ(form->Events, expected) << c.point.X << "," << c.point.Y;
  }
}

TEST_F(FormInput, AClickIsAPressAndAReleaseOnTheSameControl) {
  world.PressAt(form, {160, 10});
  world.ReleaseAt(form, {300, 100}); // let go outside
  world.Pump();
  EXPECT_EQ(form->Events, std::vector<std::string>{"Front left 10,10"});

  form->Events.clear();
  world.PressAt(form, {160, 10}, TMouseButton::mbRight);
  world.ReleaseAt(form, {160, 10}, TMouseButton::mbRight);
  world.Pump();
  EXPECT_EQ(form->Events, std::vector<std::string>{"Front right 10,10"}); // no click
}

TEST_F(FormInput, HiddenPicturesTakeNothingAndCursorsFollowTheControl) {
  form->Front->Visible = false;
  world.ClickAt(form, {160, 10});
  world.Pump();
  EXPECT_EQ(form->Events, std::vector<std::string>{"Back left 160,10"});

  EXPECT_EQ(form->CursorAt({300, 10}), crDefault);
  form->Front->Visible = true;
  EXPECT_EQ(form->CursorAt({160, 10}), crHandPoint);
}

TEST_F(FormInput, TabMovesTheFocusAndOnlyAFocusedButtonTakesEnter) {
  EXPECT_EQ(form->ActiveControl(), form->Edit); // first in tab order
  world.PressKey(VK_RETURN);
  world.PressKey(VK_ESCAPE);
  world.Pump();
  EXPECT_TRUE(form->Events.empty());
  EXPECT_TRUE(world.Window(form).Visible);

  world.PressKey(VK_TAB);
  world.Pump();
  EXPECT_EQ(form->ActiveControl(), form->Button);
  world.PressKey(VK_RETURN);
  world.Pump();
  EXPECT_EQ(form->Events, std::vector<std::string>{"Button click"});
}

TEST_F(FormInput, TheHookSeesEveryMessageFirstAndAHandledOneIsNotDispatched) {
  std::vector<UINT> seen;
  Application->OnMessage = [&](MSG& msg, bool& handled) {
    seen.push_back(msg.message);
    EXPECT_FALSE(handled);
    handled = msg.message == WM_LBUTTONDOWN;
  };
  world.ClickAt(form, {10, 10});
  world.Pump();
  EXPECT_EQ(seen, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_TRUE(form->Events.empty());
}

} // namespace
