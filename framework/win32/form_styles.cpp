#include "form_styles.h"

namespace vcl::win32 {

WindowStyle FormWindowStyle(TBorderStyle border, bool mainForm) {
  constexpr DWORD clip = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  WindowStyle style;
  switch (border) {
  case TBorderStyle::bsNone:
    // Without a caption the system menu and the minimize box draw nothing,
    // but the taskbar minimizes a window, and offers Minimize and Close in
    // its menu, only when the window has them.
    style = {WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 0};
    break;
  case TBorderStyle::bsDialog:
    style = {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE};
    break;
  case TBorderStyle::bsSingle:
    style = {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX, 0};
    break;
  case TBorderStyle::bsToolWindow:
    style = {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_TOOLWINDOW};
    break;
  case TBorderStyle::bsSizeToolWin:
    style = {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW};
    break;
  case TBorderStyle::bsSizeable:
    style = {WS_OVERLAPPEDWINDOW, 0};
    break;
  }
  style.Style |= clip;
  if (mainForm) {
    style.ExStyle |= WS_EX_APPWINDOW;
  }
  return style;
}

backend::FrameExtents FrameExtentsFor(const WindowStyle& style) {
  RECT rect{0, 0, 0, 0};
  AdjustWindowRectEx(&rect, style.Style, FALSE, style.ExStyle);
  return {-rect.left, -rect.top, rect.right, rect.bottom};
}

} // namespace vcl::win32
