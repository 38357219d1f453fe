// The keyboard belongs to the page: the shown main window gives the browser
// control the focus, and every way of leaving the window and coming back
// gives it back to the window below the browser's that had it. The
// keyboard's way to a context menu opens none.
#include "Unit1.h"
#include "Unit2.h"
#include "backend_activation_support.h"
#include "backend_window_support.h"
#include "browser/browser_site.h"
#include "vcl/dialogs.h"

#include <gtest/gtest.h>
#include <mshtmhst.h>

#include <functional>

using namespace backend_testing;
using namespace activation_testing;

namespace {

// Strictly below: the browser's host window itself is no place for keys.
bool FocusIsBelow(HWND window) {
  HWND focus = GetFocus();
  return focus != nullptr && IsChild(window, focus);
}

class PageFocus : public ::testing::Test {
protected:
  void SetUp() override {
    vcl::Application->Title = L"Varnelo";
    vcl::Application->CreateForm(Form1);
    Form1->Show();
    main = Form1->Handle();
    page = Form1->WebBrowser1->Handle();
    ASSERT_NE(other.Window(), nullptr);
    ASSERT_TRUE(BringToFront(main));
  }
  void TearDown() override {
    vcl::Application->OnMessage = nullptr;
    delete Form1;
    Form1 = nullptr;
  }

  bool AwaitFocusInPage() {
    return RunLoopUntil([this] { return FocusIsBelow(page); });
  }

  OtherProgram other;
  HWND main = nullptr;
  HWND page = nullptr;
};

TEST_F(PageFocus, TheShownWindowGivesThePageTheKeyboard) {
  EXPECT_TRUE(AwaitFocusInPage()) << "focus on " << GetFocus();
}

TEST_F(PageFocus, EveryWayBackToTheWindowGivesThePageTheKeyboardAgain) {
  struct Way {
    const char* What;
    std::function<void()> AwayAndBack;
  };
  const Way ways[] = {
      {"another program activated, then ours",
       [&] {
         ASSERT_TRUE(BringToFront(other.Window()));
         EXPECT_FALSE(FocusIsBelow(page));
         ASSERT_TRUE(BringToFront(main));
       }},
      {"minimized, then restored",
       [&] {
         vcl::Application->Minimize(); // the title bar's minimize button
         ASSERT_TRUE(RunLoopUntil([&] { return IsIconic(main) != FALSE; }));
         ShowWindow(main, SW_RESTORE); // as the taskbar button does
         ASSERT_TRUE(BringToFront(main));
       }},
      {"a message box closed",
       [&] {
         WindowWatcher box(L"Varnelo", PressOk);
         vcl::ShowMessage(L"没有交易软件被找到。");
       }},
      {"the location dialog closed",
       [&] {
         auto* location = new TForm2(Form1);
         OnNextTurn([location] { PostMessageW(location->Handle(), WM_CLOSE, 0, 0); });
         location->ShowModal();
       }},
  };
  ASSERT_TRUE(AwaitFocusInPage());
  for (const Way& way : ways) {
    SCOPED_TRACE(way.What);
    way.AwayAndBack();
    EXPECT_TRUE(AwaitForeground(main));
    EXPECT_TRUE(AwaitFocusInPage()) << "focus on " << GetFocus();
  }
}

bool IsMenu(HWND window) {
  wchar_t name[16] = {};
  GetClassNameW(window, name, 16);
  return std::wstring(name) == L"#32768";
}

void PressKeys(std::initializer_list<WORD> keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    inputs.push_back(input);
  }
  for (auto it = keys.end(); it != keys.begin();) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = *--it;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

TEST_F(PageFocus, TheKeyboardsWayToAContextMenuOpensNone) {
  ASSERT_TRUE(AwaitFocusInPage());
  HWND focused = GetFocus();
  // A menu that opened anyway is closed again, so that the test goes on.
  WindowWatcher menu(
      IsMenu, [](HWND) { PressKeys({VK_ESCAPE}); }, 2000);
  PressKeys({VK_APPS});
  PressKeys({VK_SHIFT, VK_F10});
  PostMessageW(focused, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(focused), -1);
  RunLoopUntil([] { return false; }, 1000);
  EXPECT_FALSE(menu.Found());
}

// What the engine asks its host before it shows a context menu of its own;
// S_OK is the host's answer that it has shown one, and the engine shows none.
TEST(BrowserSite, AnswersEveryContextMenuAsShownByTheHost) {
  using vcl::win32::browser::ComPtr;
  using vcl::win32::browser::Site;
  auto site = ComPtr<Site>::Adopt(new Site(nullptr));
  POINT where{10, 10};
  for (DWORD kind :
       {CONTEXT_MENU_DEFAULT, CONTEXT_MENU_IMAGE, CONTEXT_MENU_CONTROL, CONTEXT_MENU_TABLE,
        CONTEXT_MENU_TEXTSELECT, CONTEXT_MENU_ANCHOR, CONTEXT_MENU_UNKNOWN}) {
    EXPECT_EQ(site->ShowContextMenu(kind, &where, nullptr, nullptr), S_OK) << kind;
  }
}

} // namespace
