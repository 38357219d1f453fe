// Where a browser control's page shows. The Windows engine fills the
// control's rectangle with a 2-pixel border all round and keeps a strip of
// the scrollbar's width down its right side; the page lies inside, and of
// that, what the parent's client area shows is the page's visible area. The
// web view is given that area: WebKit draws neither border nor strip, and its
// own scrollbar goes inside the page at the area's right edge, where the user
// can see and use it.
#pragma once

#include "vcl/types.h"

namespace vcl::gtk {

constexpr int EngineBorder = 2;
constexpr int EngineScrollbarWidth = 17; // a scrollbar's width at 96 pixels per inch

// `control` in the parent's client coordinates, whose client area is
// parentWidth × parentHeight. Empty when nothing of the page shows.
TRect PageArea(const TRect& control, int parentWidth, int parentHeight);

} // namespace vcl::gtk
