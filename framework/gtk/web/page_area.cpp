/*
 * Insets a control's rectangle and clips it to the parent's client area.
 */
#include "page_area.h"

#include <algorithm>

namespace vcl::gtk {

TRect PageArea(const TRect& control, int parentWidth, int parentHeight) {
  // A control of (0, 0, 100, 50) gives a page of (2, 2, 81, 48).
  TRect page{control.Left + EngineBorder, control.Top + EngineBorder,
             control.Right - EngineBorder - EngineScrollbarWidth, control.Bottom - EngineBorder};
  TRect visible = page.Intersect(Bounds(0, 0, std::max(parentWidth, 0), std::max(parentHeight, 0)));
  return visible.IsEmpty() ? TRect{} : visible;
}

} // namespace vcl::gtk
