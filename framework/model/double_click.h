// When a mouse-button press is a double-click, decided as Windows' input
// system decides it: the second press of the same button in the same window,
// within the double-click time of the first and inside the double-click
// rectangle centred on it. The press after a double-click starts a new
// sequence. A control's click event fires for a single click only (TForm), so
// a double-click on a picture clicks it once.
//
// On Windows the system applies this rule before a message reaches the
// program. Elsewhere the backend hands every press to TheDoubleClickRule()
// before the message hook sees it.
#pragma once

#include "vcl/winapi.h"

#include <optional>

namespace vcl {

// Windows' defaults: GetDoubleClickTime(), SM_CXDOUBLECLK and SM_CYDOUBLECLK.
inline constexpr DWORD DoubleClickTime = 500; // milliseconds
inline constexpr int DoubleClickWidth = 4;    // pixels
inline constexpr int DoubleClickHeight = 4;

class DoubleClickRule {
public:
  // A press (WM_xBUTTONDOWN with its window, time in milliseconds and point,
  // on the screen or in the window: only presses in one window are compared)
  // becomes WM_xBUTTONDBLCLK when it completes a double-click. Other messages
  // pass unchanged and leave the sequence as it is.
  void Apply(MSG& message);

  // Forgets a window that goes away, so that a new window at its address
  // starts afresh.
  void Forget(HWND window);

private:
  std::optional<MSG> first_; // the press that a double-click would complete
};

// The program's one sequence of presses, for backends whose system leaves the
// decision to the program. A window forgets itself there when it goes away.
DoubleClickRule& TheDoubleClickRule();

} // namespace vcl
