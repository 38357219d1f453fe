#include "message_loop.h"

#include "after_shown.h"
#include "browser/web_browser.h"
#include "peer_window.h"
#include "vcl/forms.h"

namespace vcl::win32 {
namespace {

// The modifier keys held down with the key being handled.
TShiftState KeyModifiers() {
  TShiftState shift;
  if (GetKeyState(VK_SHIFT) < 0) {
    shift.insert(TShiftStateItem::ssShift);
  }
  if (GetKeyState(VK_CONTROL) < 0) {
    shift.insert(TShiftStateItem::ssCtrl);
  }
  if (GetKeyState(VK_MENU) < 0) {
    shift.insert(TShiftStateItem::ssAlt);
  }
  return shift;
}

// The keys among a form's pictures (F6 between the page and the title bar's
// buttons; while a button has the keyboard, Tab, the arrows, Enter and
// Space), by the model's rules. Offered before the browser, which takes F6
// and Tab for itself, whichever of the form's windows has the focus.
bool HandlePictureKey(const MSG& msg) {
  if (msg.message != WM_KEYDOWN) {
    return false;
  }
  PeerWindow* peer = PeerWindowOf(GetAncestor(msg.hwnd, GA_ROOT));
  auto* form = peer != nullptr ? dynamic_cast<TForm*>(&peer->Control()) : nullptr;
  if (form == nullptr || !form->Enabled()) {
    return false;
  }
  bool used = false;
  Application->Guard([&] { used = form->PictureKey(msg.wParam, KeyModifiers()); });
  return used;
}

// Tab and Enter for a form's own controls follow the model's rules: Tab moves
// the focus in tab order (Shift+Tab backwards), Enter presses a button only
// while it has the focus. Escape, like every other key, goes to the control
// (and does nothing there).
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
  Application->Guard([&] { form->KeyPressed(msg.wParam, KeyModifiers()); });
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
  if (HandlePictureKey(msg)) {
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
