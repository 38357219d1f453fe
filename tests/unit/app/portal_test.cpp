// The portal page: loading, showing, and right-button presses kept from it.
#include "app_fixture.h"
#include "portal_address.h"
#include "screenshot.h"

using namespace vcl;

namespace {

class Portal : public AppTest {
protected:
  void SetUp() override { ShowMainForm(); }

  std::uint32_t ScreenPixel(int x, int y) { return world.Screenshot(Form1).Pixel(x, y); }
  std::vector<UINT> PageMessages() {
    std::vector<UINT> messages;
    for (const auto& m : world.PageMessages()) {
      messages.push_back(m.Message);
    }
    return messages;
  }
};

const std::uint32_t White = OpaquePixel(0xFFFFFF);
const std::uint32_t Frame = OpaquePixel(13158); // red 0x66, green 0x33, blue 0

TEST_F(Portal, StartsLoadingThePortalQuietly) {
  EXPECT_EQ(world.Navigations(), std::vector<String>{PortalAddress});
  EXPECT_TRUE(world.Silent(Form1->WebBrowser1));
  EXPECT_TRUE(std::wstring_view(PortalAddress).starts_with(L"http"));
}

TEST_F(Portal, WhileLoadingTheWindowIsWhiteWithTheAnimationTurningInTheMiddle) {
  EXPECT_GE(Form1->Panel_content->Top, Form1->ClientHeight); // not even partly visible
  Pixmap shot = world.Screenshot(Form1);
  testing_env::SaveScreenshot(shot, "main-window-loading");
  int nonWhiteInAnimation = 0;
  for (int y = 0; y < shot.Height(); ++y) {
    for (int x = 0; x < shot.Width(); ++x) {
      bool inTitleBar = y < 35;
      bool inAnimation = Bounds(381, 330, 220, 38).Contains({x, y});
      if (inAnimation) {
        nonWhiteInAnimation += shot.Pixel(x, y) != White;
      } else if (!inTitleBar) {
        ASSERT_EQ(shot.Pixel(x, y), White) << x << "," << y;
      }
    }
  }
  EXPECT_GT(nonWhiteInAnimation, 0);

  auto* gif = dynamic_cast<TGIFImage*>(Form1->Image6->Picture()->Graphic());
  ASSERT_NE(gif, nullptr);
  world.AdvanceTime(24 * 3);
  EXPECT_EQ(gif->CurrentFrame(), 3);
}

TEST_F(Portal, TheCompletedPageComesIntoViewWithTheFrameColourAroundIt) {
  world.CompleteDocument(Form1->WebBrowser1);
  EXPECT_EQ(Form1->Panel_content->Top, 35);
  EXPECT_EQ(Form1->Color, TColor(13158));
  testing_env::SaveScreenshot(world.Screenshot(Form1), "main-window-page-shown");

  struct Case {
    int x, y;
    std::uint32_t expected;
  } cases[] =
      {
          {0, 100, Frame},   {0, 698, Frame}, {981, 35, Frame},  {981, 698, Frame},
          {500, 698, Frame}, {1, 35, White},  {980, 697, White}, {500, 400, White},
          {490, 349, White}, // the page lies over the animation
      };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenPixel(c.x, c.y), c.expected) << c.x << "," << c.y;
  }

  // Later documents (frames, followed links) change nothing.
  world.CompleteDocument(Form1->WebBrowser1);
  EXPECT_EQ(Form1->Panel_content->Top, 35);
  EXPECT_EQ(Form1->Color, TColor(13158));
}

TEST_F(Portal, OnceThePageIsShownNothingWakesTheIdleProgram) {
  ASSERT_GT(world.PendingTimers(), 0); // the animation turns while the page loads
  world.CompleteDocument(Form1->WebBrowser1);
  EXPECT_EQ(world.PendingTimers(), 0); // the page lies over it
}

TEST_F(Portal, RightButtonPressesAndDoubleClicksNeverReachThePage) {
  world.CompleteDocument(Form1->WebBrowser1);
  world.PressAt(Form1, {500, 400}, TMouseButton::mbRight);
  world.ReleaseAt(Form1, {500, 400}, TMouseButton::mbRight);
  world.DoubleClickAt(Form1, {500, 400}, TMouseButton::mbRight);
  world.ClickAt(Form1, {500, 400});
  world.Pump();
  EXPECT_EQ(PageMessages(), (std::vector<UINT>{WM_RBUTTONUP, WM_RBUTTONUP, WM_RBUTTONUP,
                                               WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_EQ(world.Window(Form1).MovesStarted, 0);
}

TEST_F(Portal, TheHookLeavesEveryOtherMessageAlone) {
  HWND page = nullptr;
  Application->OnMessage = [&, hook = Application->OnMessage](MSG& msg, bool& handled) {
    page = msg.hwnd;
    hook(msg, handled);
  };
  world.CompleteDocument(Form1->WebBrowser1);
  world.PressAt(Form1, {500, 400}, TMouseButton::mbRight);
  world.Pump();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(IsChild(Form1->WebBrowser1->Handle(), page));

  struct Case {
    HWND window;
    UINT message;
    bool reachesThePage;
  } cases[] = {
      {page, WM_RBUTTONDOWN, false},
      {page, WM_RBUTTONDBLCLK, false},
      {page, WM_RBUTTONUP, true},
      {page, WM_CONTEXTMENU, true},
      {page, WM_KEYDOWN, true},
      {page, WM_MBUTTONDOWN, true},
      {Form1->WebBrowser1->Handle(), WM_RBUTTONDOWN, true}, // the control's own window
  };
  for (const Case& c : cases) {
    size_t before = world.PageMessages().size();
    MSG msg{c.window, c.message, 0, 0, 0, {0, 0}};
    bool handled = false;
    Application->OnMessage(msg, handled);
    EXPECT_EQ(!handled, c.reachesThePage) << std::hex << c.message;
    world.Post(msg);
    world.Pump();
    EXPECT_EQ(world.PageMessages().size() - before, c.reachesThePage ? 1u : 0u);
  }
}

} // namespace
