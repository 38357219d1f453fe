// What the display is like: resolution, text metrics, the screen's rectangles.
#pragma once

#include "model/backend.h"

namespace vcl::gtk {

int ScreenPixelsPerInch();
int TextHeight(const TFont& font);
TRect ScreenRect();

} // namespace vcl::gtk
