#include "message_loop.h"

#include "after_shown.h"
#include "browser/web_browser.h"
#include "peer_window.h"
#include "vcl/forms.h"

namespace vcl::win32 {
namespace {

// Tab and Enter for a form's own controls follow the model's rules: Tab moves
// the focus in tab order, Enter presses a button only while it has the focus.
// Escape, like every other key, goes to the control (and does nothing there).
bool HandleFormKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN || (msg.wParam != VK_TAB && msg.wParam != VK_RETURN) ||
      GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) {
    return false;
  }
  PeerWindow* peer = PeerWindowOf(msg.hwnd);
  TForm* form = peer != nullptr ? peer->Control().ParentForm() : nullptr;
  if (form == nullptr) {
    return false;
  }
  Application->Guard([&] { form->KeyPressed(msg.wParam); });
  return true;
}

} // namespace

void HandleOneMessage() {
  AfterShown::RunDue();
  MSG msg;
  BOOL got = GetMessageW(&msg, nullptr, 0, 0);
  if (got == 0 || got == -1) {
    Application->Terminate();
    return;
  }
  if (Application->FilterMessage(msg)) {
    return;
  }
  bool taken = false;
  Application->Guard([&] { taken = TranslateBrowserAccelerator(msg); });
  if (taken || HandleFormKey(msg)) {
    return;
  }
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

} // namespace vcl::win32
