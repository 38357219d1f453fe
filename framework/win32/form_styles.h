// The window styles of a form's border style, and the frame they put around
// the client area.
#pragma once

#include "model/backend.h"

#include <windows.h>

namespace vcl::win32 {

struct WindowStyle {
  DWORD Style = 0;
  DWORD ExStyle = 0;
};

// `mainForm`: the form owns the program's taskbar button.
WindowStyle FormWindowStyle(TBorderStyle border, bool mainForm);

// How far the frame reaches beyond the client area on each side.
backend::FrameExtents FrameExtentsFor(const WindowStyle& style);

} // namespace vcl::win32
