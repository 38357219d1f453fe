#include "model/double_click.h"

#include "model/backend.h"

namespace vcl {
namespace {

bool IsPress(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

// Unsigned, so a clock that wraps around still measures the interval, and a
// press stamped before the first is no double-click.
bool Within(DWORD first, DWORD second) {
  return second - first < DoubleClickTime;
}

// The rectangle of SM_CXDOUBLECLK x SM_CYDOUBLECLK pixels centred on the
// first press, its right and bottom edges outside (as PtInRect has it).
bool NearEnough(const POINT& first, const POINT& second) {
  return second.x >= first.x - DoubleClickWidth / 2 && second.x < first.x + DoubleClickWidth / 2 &&
         second.y >= first.y - DoubleClickHeight / 2 && second.y < first.y + DoubleClickHeight / 2;
}

} // namespace

void DoubleClickRule::Apply(MSG& message) {
  if (!IsPress(message.message)) {
    return;
  }
  if (first_ && first_->message == message.message && first_->hwnd == message.hwnd &&
      Within(first_->time, message.time) && NearEnough(first_->pt, message.pt)) {
    message.message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    first_.reset();
    return;
  }
  first_ = message;
}

void DoubleClickRule::Forget(HWND window) {
  if (first_ && first_->hwnd == window) {
    first_.reset();
  }
}

DoubleClickRule& TheDoubleClickRule() {
  // Constant-initialised and trivially destroyed: windows that go away while
  // the program ends may still forget themselves here.
  static constinit DoubleClickRule rule;
  return rule;
}

} // namespace vcl
