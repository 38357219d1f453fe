// GDK input in the Windows message terms that the model and the application's
// message hook speak.
#pragma once

#include "vcl/winapi.h"

#include <gdk/gdk.h>

#include <optional>

namespace vcl::gtk {

// The mouse message of a button event: a press is WM_xBUTTONDOWN (until the
// model's double-click rule names it), a release WM_xBUTTONUP. Buttons 1, 2, 3
// are left, middle, right. Other buttons, and GDK's own double and triple
// clicks (which follow the press that completes them), have no message.
std::optional<UINT> MouseMessageFor(GdkEventType type, guint button);

// The lParam of a mouse message: x in the low word, y in the high word.
LPARAM PointParam(int x, int y);

// The virtual-key code of a key, or 0 for a key without one here.
WPARAM VirtualKeyFor(guint keyval);

} // namespace vcl::gtk
