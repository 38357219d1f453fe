// The control's shortcuts that lead out of the page (Ctrl+N, Ctrl+O, Ctrl+L,
// Ctrl+P) do nothing; every other key reaches the page as before, and every
// key passes the program's message hook first, unchanged.
#include "Unit1.h"
#include "backend_browser_support.h"
#include "backend_window_support.h"
#include "browser/browser_com.h"
#include "browser/page_shortcuts.h"
#include "browser/web_browser_peer.h"

#include <gtest/gtest.h>
#include <mshtmhst.h>

#include <initializer_list>
#include <vector>

using namespace vcl;
using namespace vcl::win32::browser;
using browser_testing::HandlePostedMessages;
using browser_testing::RecordingWindow;

namespace {

TEST(PageShortcuts, RefusesOnlyTheShortcutsThatLeadOutOfThePage) {
  struct Case {
    const char* what;
    PageKey key;
    bool refused;
  } cases[] = {
      {"Ctrl+N: a new browser window", {WM_KEYDOWN, 'N', true, false}, true},
      {"Ctrl+O: the address box", {WM_KEYDOWN, 'O', true, false}, true},
      {"Ctrl+L: the address box", {WM_KEYDOWN, 'L', true, false}, true},
      {"Ctrl+P: printing", {WM_KEYDOWN, 'P', true, false}, true},
      {"N typed", {WM_KEYDOWN, 'N', false, false}, false},
      {"O as a character", {WM_CHAR, 'o', false, false}, false},
      {"Ctrl+Alt+O (AltGr)", {WM_KEYDOWN, 'O', true, true}, false},
      {"Ctrl+O released", {WM_KEYUP, 'O', true, false}, false},
      {"Ctrl+C", {WM_KEYDOWN, 'C', true, false}, false},
      {"Ctrl+V", {WM_KEYDOWN, 'V', true, false}, false},
      {"Ctrl+X", {WM_KEYDOWN, 'X', true, false}, false},
      {"Ctrl+A", {WM_KEYDOWN, 'A', true, false}, false},
      {"Ctrl+Z", {WM_KEYDOWN, 'Z', true, false}, false},
      {"Ctrl+F: find in the page", {WM_KEYDOWN, 'F', true, false}, false},
      {"F5", {WM_KEYDOWN, VK_F5, false, false}, false},
      {"Ctrl+F5", {WM_KEYDOWN, VK_F5, true, false}, false},
      {"Tab", {WM_KEYDOWN, VK_TAB, false, false}, false},
      {"Enter", {WM_KEYDOWN, VK_RETURN, false, false}, false},
      {"Backspace", {WM_KEYDOWN, VK_BACK, false, false}, false},
      {"Delete", {WM_KEYDOWN, VK_DELETE, false, false}, false},
      {"Ctrl+Left", {WM_KEYDOWN, VK_LEFT, true, false}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsRefusedShortcut(c.key), c.refused) << c.what;
  }
}

// Holds keys down in this thread's keyboard state (as GetKeyState reads it)
// for its lifetime.
class HeldKeys {
public:
  explicit HeldKeys(std::initializer_list<BYTE> keys) {
    GetKeyboardState(before_);
    BYTE held[256];
    GetKeyboardState(held);
    for (BYTE key : keys) {
      held[key] |= 0x80;
    }
    SetKeyboardState(held);
  }
  ~HeldKeys() { SetKeyboardState(before_); }
  HeldKeys(const HeldKeys&) = delete;
  HeldKeys& operator=(const HeldKeys&) = delete;

private:
  BYTE before_[256];
};

class PageKeys : public browser_testing::ProgramMainWindowTest {};

// Posted to a window of the page as the keyboard's messages are, through the
// program's message loop and its hook.
TEST_F(PageKeys, RefusedShortcutsPassTheHookAndReachNoWindowOfThePage) {
  HWND control = GetWindow(Form1->WebBrowser1->Handle(), GW_CHILD);
  ASSERT_NE(control, nullptr);
  RecordingWindow page(control);
  // The program's hook, watched: it still sees every key as it came.
  std::vector<WPARAM> hooked;
  TMessageEvent programHook = Application->OnMessage;
  Application->OnMessage = [&](MSG& message, bool& handled) {
    if (message.hwnd == page.Handle() && message.message == WM_KEYDOWN) {
      hooked.push_back(message.wParam);
    }
    if (programHook) {
      programHook(message, handled);
    }
  };

  HeldKeys ctrl{VK_CONTROL};
  struct Case {
    WPARAM key;
    bool arrives;
  } cases[] = {{'O', false}, {'N', false}, {'L', false}, {'P', false},
               {'C', true},  {'V', true},  {'F', true}};
  for (const Case& c : cases) {
    page.Forget();
    PostMessageW(page.Handle(), WM_KEYDOWN, c.key, 1);
    HandlePostedMessages();
    EXPECT_EQ(page.Received(WM_KEYDOWN), c.arrives) << "Ctrl+" << static_cast<char>(c.key);
  }
  std::vector<WPARAM> all;
  for (const Case& c : cases) {
    all.push_back(c.key);
  }
  EXPECT_EQ(hooked, all);
}

// What the document asks its host about each of its shortcuts.
TEST_F(PageKeys, TheSiteTakesTheRefusedShortcutsFromTheDocument) {
  auto peer = dynamic_cast<win32::WebBrowserPeer*>(Form1->WebBrowser1->Peer());
  ASSERT_TRUE(peer != nullptr && peer->Control() != nullptr);
  auto object = ComPtr<IWebBrowser2>::Share(peer->Control()).As<IOleObject>();
  ASSERT_TRUE(object);
  ComPtr<IOleClientSite> client;
  ASSERT_EQ(object->GetClientSite(client.Receive()), S_OK);
  auto host = client.As<IDocHostUIHandler>();
  ASSERT_TRUE(host);

  HeldKeys ctrl{VK_CONTROL};
  for (WPARAM key : std::initializer_list<WPARAM>{'N', 'O', 'L', 'P'}) {
    MSG message{peer->Handle(), WM_KEYDOWN, key, 1, 0, {}};
    EXPECT_EQ(host->TranslateAccelerator(&message, nullptr, 0), S_OK) << static_cast<char>(key);
  }
  for (WPARAM key : std::initializer_list<WPARAM>{'C', 'V', 'F', VK_F5}) {
    MSG message{peer->Handle(), WM_KEYDOWN, key, 1, 0, {}};
    EXPECT_EQ(host->TranslateAccelerator(&message, nullptr, 0), S_FALSE) << key;
  }
}

} // namespace
