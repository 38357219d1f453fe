#include "page_shortcuts.h"

namespace vcl::win32::browser {

PageKey PageKeyOf(const MSG& message) {
  return {message.message, message.wParam, GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0};
}

bool IsRefusedShortcut(const PageKey& key) {
  if (key.message != WM_KEYDOWN || !key.control || key.alt) {
    return false;
  }
  switch (key.key) {
  case 'N':
  case 'O':
  case 'L':
  case 'P':
    return true;
  default:
    return false;
  }
}

} // namespace vcl::win32::browser
