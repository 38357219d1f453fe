// The program's message hook in the real message loop: right-button presses
// and double-clicks on windows below the browser's own window are swallowed;
// every other message reaches its window.
#include "Unit1.h"
#include "backend_browser_support.h"
#include "backend_window_support.h"

#include <gtest/gtest.h>

using namespace vcl;
using browser_testing::HandlePostedMessages;
using browser_testing::RecordingWindow;

namespace {

class ProgramMessageHook : public browser_testing::ProgramMainWindowTest {};

TEST_F(ProgramMessageHook, SwallowsRightPressesOnThePageAndLetsEverythingElseThrough) {
  HWND browser = Form1->WebBrowser1->Handle();
  HWND control = GetWindow(browser, GW_CHILD);
  ASSERT_NE(control, nullptr);
  // Where the page's own windows are: below the control's window.
  RecordingWindow page(control);
  RecordingWindow beside(Form1->Panel_content->Handle());
  RecordingWindow own(browser, RecordingWindow::Wrap{});
  ASSERT_TRUE(IsChild(browser, page.Handle()));
  ASSERT_FALSE(IsChild(browser, beside.Handle()));

  struct Case {
    const char* what;
    RecordingWindow& target;
    UINT message;
    WPARAM wParam;
    bool arrives;
  } cases[] = {
      {"right press on the page", page, WM_RBUTTONDOWN, MK_RBUTTON, false},
      {"right double-click on the page", page, WM_RBUTTONDBLCLK, MK_RBUTTON, false},
      {"right release on the page", page, WM_RBUTTONUP, 0, true},
      {"context menu on the page", page, WM_CONTEXTMENU, 0, true},
      {"left press on the page", page, WM_LBUTTONDOWN, MK_LBUTTON, true},
      {"middle press on the page", page, WM_MBUTTONDOWN, MK_MBUTTON, true},
      {"key on the page", page, WM_KEYDOWN, 'A', true},
      {"character on the page", page, WM_CHAR, 'a', true},
      {"right press on the browser's own window", own, WM_RBUTTONDOWN, MK_RBUTTON, true},
      {"right press beside the browser", beside, WM_RBUTTONDOWN, MK_RBUTTON, true},
      {"right double-click beside the browser", beside, WM_RBUTTONDBLCLK, MK_RBUTTON, true},
  };
  for (const Case& c : cases) {
    c.target.Forget();
    PostMessageW(c.target.Handle(), c.message, c.wParam, 0);
    HandlePostedMessages();
    EXPECT_EQ(c.target.Received(c.message), c.arrives) << c.what;
  }
}

} // namespace
