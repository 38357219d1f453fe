// What the program learns about the screen and how it was started.
#pragma once

#include "vcl/types.h"

namespace vcl::win32 {

// Pixels per inch of the screen as this (not DPI-aware) program sees it.
int ScreenPixelsPerInch();
TRect ScreenRect();
// The show command the starter asked for, or SW_SHOWDEFAULT.
int StartupShowCommand();

} // namespace vcl::win32
