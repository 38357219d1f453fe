#include "messages.h"

namespace vcl::gtk {

std::optional<UINT> MouseMessageFor(GdkEventType type, guint button) {
  // Each button's messages are DOWN, UP, DBLCLK in a row.
  UINT first;
  switch (button) {
  case 1:
    first = WM_LBUTTONDOWN;
    break;
  case 2:
    first = WM_MBUTTONDOWN;
    break;
  case 3:
    first = WM_RBUTTONDOWN;
    break;
  default:
    return std::nullopt;
  }
  switch (type) {
  case GDK_BUTTON_PRESS:
    return first;
  case GDK_BUTTON_RELEASE:
    return first + 1;
  default:
    return std::nullopt;
  }
}

LPARAM PointParam(int x, int y) {
  auto word = [](int v) { return static_cast<LPARAM>(static_cast<std::uint16_t>(v)); };
  return word(x) | (word(y) << 16);
}

WPARAM VirtualKeyFor(guint keyval) {
  guint upper = gdk_keyval_to_upper(keyval);
  if ((upper >= GDK_KEY_A && upper <= GDK_KEY_Z) || (upper >= GDK_KEY_0 && upper <= GDK_KEY_9)) {
    return upper; // letters and digits are their own codes
  }
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) {
    return 0x70 + (keyval - GDK_KEY_F1);
  }
  switch (keyval) {
  case GDK_KEY_BackSpace:
    return 0x08;
  case GDK_KEY_Tab:
  case GDK_KEY_ISO_Left_Tab:
    return VK_TAB;
  case GDK_KEY_Return:
  case GDK_KEY_KP_Enter:
    return VK_RETURN;
  case GDK_KEY_Shift_L:
  case GDK_KEY_Shift_R:
    return 0x10;
  case GDK_KEY_Control_L:
  case GDK_KEY_Control_R:
    return 0x11;
  case GDK_KEY_Alt_L:
  case GDK_KEY_Alt_R:
    return 0x12;
  case GDK_KEY_Escape:
    return VK_ESCAPE;
  case GDK_KEY_space:
    return VK_SPACE;
  case GDK_KEY_Page_Up:
    return 0x21;
  case GDK_KEY_Page_Down:
    return 0x22;
  case GDK_KEY_End:
    return 0x23;
  case GDK_KEY_Home:
    return 0x24;
  case GDK_KEY_Left:
    return 0x25;
  case GDK_KEY_Up:
    return 0x26;
  case GDK_KEY_Right:
    return 0x27;
  case GDK_KEY_Down:
    return 0x28;
  case GDK_KEY_Insert:
    return 0x2D;
  case GDK_KEY_Delete:
    return 0x2E;
  case GDK_KEY_Menu:
    return 0x5D; // the context-menu key
  default:
    return 0;
  }
}

} // namespace vcl::gtk
