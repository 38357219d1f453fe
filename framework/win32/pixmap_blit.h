// Copies a form's rendered surface onto a device context.
#pragma once

#include "vcl/graphics/pixmap.h"

#include <windows.h>

namespace vcl::win32 {

// Puts `area` of `surface` at the same place on `dc`, opaque, in one blit.
void BlitPixmap(HDC dc, const Pixmap& surface, const TRect& area);

} // namespace vcl::win32
