// When a press is a double-click: the rule every backend but Windows' hands
// its presses to, and what a form makes of a double-click.
#include "model/backend.h"
#include "model/double_click.h"
#include "shown_test_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

using namespace vcl;
using vcl::headless::World;

namespace {

// Feeds sequences of presses to DoubleClickRule and checks which ones it turns into double-clicks.
// Apply makes each Press into a MSG, lets the rule rewrite the message in place and collects the
// readable names. The rule remembers the last press from one call to the next, so table tests
// start each case with a new rule. Later tests use the program's shared rule and then a shown
// form, where the outcome is read from the events its controls logged.
struct Press {
  UINT message;
  DWORD time;
  POINT pt;
  // 0 stands for the fixture's first window; another value means the second.
  int window = 0; // which of two windows
};

std::string Name(UINT message) {
  switch (message) {
  case WM_LBUTTONDOWN:
    return "L down";
  case WM_LBUTTONDBLCLK:
    return "L double";
  case WM_LBUTTONUP:
    return "L up";
  case WM_RBUTTONDOWN:
    return "R down";
  case WM_RBUTTONDBLCLK:
    return "R double";
  case WM_MBUTTONDOWN:
    return "M down";
  case WM_MBUTTONDBLCLK:
    return "M double";
  default:
    // Messages without a name here appear as their number, which is why the expected lists use
    // std::to_string for moves and keys.
    return std::to_string(message);
  }
}

class DoubleClicks : public ::testing::Test {
protected:
  // What each message becomes, in order.
  std::vector<std::string> Apply(const std::vector<Press>& presses) {
    std::vector<std::string> names;
    for (const Press& press : presses) {
      // The two windows serve only as distinct addresses.
      MSG msg{press.window == 0 ? &first : &second, press.message, 0, 0, press.time, press.pt};
      rule.Apply(msg);
      names.push_back(Name(msg.message));
    }
    return names;
  }

  DoubleClickRule rule;
  HWND__ first, second;
};

TEST_F(DoubleClicks, ASecondPressOfTheSameButtonWithinTimeAndRectangle) {
  // The limit itself is outside: a gap of T - 1 pairs, a gap of T does not. Gaps are meant as
  // unsigned differences, so from 0xFFFFFF00 to 0x10 is 0x110, or 272 ms, across the wrap, while a
  // press stamped 100 ms earlier comes out as a huge gap and does not pair.
  constexpr DWORD T = DoubleClickTime;
  const POINT p{100, 100};
  struct Case {
    const char* what;
    std::vector<Press> presses;
    std::vector<std::string> become;
  } cases[] = {
      {"at once", {{WM_LBUTTONDOWN, 0, p}, {WM_LBUTTONDOWN, 0, p}}, {"L down", "L double"}},
      {"just inside the time",
       {{WM_LBUTTONDOWN, 1000, p}, {WM_LBUTTONDOWN, 1000 + T - 1, p}},
       {"L down", "L double"}},
      {"at the double-click time",
       {{WM_LBUTTONDOWN, 1000, p}, {WM_LBUTTONDOWN, 1000 + T, p}},
       {"L down", "L down"}},
      {"the right and the middle button",
       {{WM_RBUTTONDOWN, 0, p},
        {WM_RBUTTONDOWN, 10, p},
        {WM_MBUTTONDOWN, 20, p},
        {WM_MBUTTONDOWN, 30, p}},
       {"R down", "R double", "M down", "M double"}},
      {"a press after a double-click starts anew",
       {{WM_LBUTTONDOWN, 0, p},
        {WM_LBUTTONDOWN, 100, p},
        {WM_LBUTTONDOWN, 200, p},
        {WM_LBUTTONDOWN, 300, p}},
       {"L down", "L double", "L down", "L double"}},
      {"a late second press is the first of a new pair",
       {{WM_LBUTTONDOWN, 0, p}, {WM_LBUTTONDOWN, T + 100, p}, {WM_LBUTTONDOWN, T + 200, p}},
       {"L down", "L down", "L double"}},
      {"another button in between resets",
       {{WM_LBUTTONDOWN, 0, p}, {WM_RBUTTONDOWN, 50, p}, {WM_LBUTTONDOWN, 100, p}},
       {"L down", "R down", "L down"}},
      {"another window in between resets",
       {{WM_LBUTTONDOWN, 0, p, 0}, {WM_LBUTTONDOWN, 50, p, 1}, {WM_LBUTTONDOWN, 100, p, 0}},
       {"L down", "L down", "L down"}},
      {"releases and other messages leave the sequence alone",
       {{WM_LBUTTONDOWN, 0, p},
        {WM_LBUTTONUP, 40, p},
        {WM_MOUSEMOVE, 60, {300, 300}},
        {WM_KEYDOWN, 70, p},
        {WM_LBUTTONDOWN, 100, p}},
       {"L down", "L up", std::to_string(WM_MOUSEMOVE), std::to_string(WM_KEYDOWN), "L double"}},
      {"a clock that wraps around",
       {{WM_LBUTTONDOWN, 0xFFFFFF00u, p}, {WM_LBUTTONDOWN, 0x10, p}},
       {"L down", "L double"}},
      {"a press stamped before the first",
       {{WM_LBUTTONDOWN, 1000, p}, {WM_LBUTTONDOWN, 900, p}},
       {"L down", "L down"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Many cases begin at time 0 on the same point and window, so a press left over from the case
    // before could pair with the first one here.
    rule = DoubleClickRule{};
    EXPECT_EQ(Apply(c.presses), c.become);
  }
}

// The rectangle is 4 x 4 pixels around the first press: two pixels to the
// left and above, one to the right and below.
TEST_F(DoubleClicks, TheSecondPressMustLieInTheRectangleAroundTheFirst) {
  struct Case {
    // From a first press at 100, each axis accepts 98 to 101: 97 and 102 are already outside.
    POINT second;
    bool isDouble;
  } cases[] = {
      {{98, 98}, true},    {{101, 101}, true},   {{98, 101}, true},  {{101, 98}, true},
      {{97, 100}, false},  {{102, 100}, false},  {{100, 97}, false}, {{100, 102}, false},
      {{102, 102}, false}, {{-100, 100}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.second.x << "," << c.second.y);
    rule = DoubleClickRule{};
    // Ten milliseconds apart on the same window, so the position alone decides.
    auto become = Apply({{WM_LBUTTONDOWN, 0, {100, 100}}, {WM_LBUTTONDOWN, 10, c.second}});
    EXPECT_EQ(become[1], c.isDouble ? "L double" : "L down");
  }
}

TEST_F(DoubleClicks, AWindowThatGoesAwayIsForgotten) {
  Apply({{WM_LBUTTONDOWN, 0, {5, 5}, 1}});
  rule.Forget(&first); // another window: the sequence stays
  EXPECT_EQ(Apply({{WM_LBUTTONDOWN, 10, {5, 5}, 1}}), std::vector<std::string>{"L double"});

  // The double-click above used up its pair, so this press is a first one again. Without the
  // Forget that follows, the press at 30 would double it.
  Apply({{WM_LBUTTONDOWN, 20, {5, 5}, 1}});
  rule.Forget(&second);
  EXPECT_EQ(Apply({{WM_LBUTTONDOWN, 30, {5, 5}, 1}}), std::vector<std::string>{"L down"});
}

// A new window at the address of one just destroyed takes no double-click
// from a press on the old one.
TEST(ProgramDoubleClicks, ADestroyedWindowLeavesTheProgramsSequence) {
  // The optional keeps its value in place, so both windows made in it have the same address.
  std::optional<HWND__> slot;
  MSG press{&slot.emplace(), WM_LBUTTONDOWN, 0, 0, 0, {5, 5}};
  TheDoubleClickRule().Apply(press);
  // Nothing but the end of one window and the start of the next lies between the two presses, so
  // that alone has to clear the sequence.
  slot.reset();
  MSG again{&slot.emplace(), WM_LBUTTONDOWN, 0, 0, 0, {5, 5}};
  // With different addresses the second press would be a single one anyway, and the test would
  // prove nothing.
  ASSERT_EQ(again.hwnd, press.hwnd);
  TheDoubleClickRule().Apply(again);
  EXPECT_EQ(again.message, WM_LBUTTONDOWN);
}

class FormDoubleClicks : public ShownTestForm {};

TEST_F(FormDoubleClicks, APictureDoubleClickedIsClickedOnce) {
  // The form's point (160, 10) is (10, 10) within Front. The second press is reported as a double
  // one, and its release brings no second click.
  world.DoubleClickAt(form, {160, 10});
  world.Pump();
  EXPECT_EQ(form->Events, (std::vector<std::string>{"Front left 10,10", "Front click",
                                                    "Front left 10,10 double"}));
}

TEST_F(FormDoubleClicks, ClicksApartAreClicksEach) {
  struct Case {
    const char* what;
    // Milliseconds between the two clicks. The last case uses 0, so only the distance can separate
    // them: three pixels to the right, where one is allowed.
    int gap;
    TPoint second;
    int clicks;
  } cases[] = {
      {"within the double-click time", world.DoubleClickTime() - 1, {160, 10}, 1},
      {"at the double-click time", world.DoubleClickTime(), {160, 10}, 2},
      {"a few pixels further", 0, {163, 10}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form->Events.clear();
    // Waiting exactly this long is enough, since a gap equal to the limit no longer pairs.
    world.AdvanceTime(world.DoubleClickTime()); // apart from the case before
    world.ClickAt(form, {160, 10});
    world.AdvanceTime(c.gap);
    world.ClickAt(form, c.second);
    world.Pump();
    // Only clicks are counted, because the presses are logged in the same list.
    EXPECT_EQ(std::count(form->Events.begin(), form->Events.end(), "Front click"), c.clicks);
  }
}

} // namespace
