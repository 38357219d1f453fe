#include "model/mouse_messages.h"

#include <optional>

namespace vcl {
namespace {

struct MouseMessage {
  TMouseButton Button;
  enum { Down, Up, DoubleClick } Kind;
};

std::optional<MouseMessage> Decode(UINT message) {
  switch (message) {
  case WM_LBUTTONDOWN:
    return MouseMessage{TMouseButton::mbLeft, MouseMessage::Down};
  case WM_LBUTTONUP:
    return MouseMessage{TMouseButton::mbLeft, MouseMessage::Up};
  case WM_LBUTTONDBLCLK:
    return MouseMessage{TMouseButton::mbLeft, MouseMessage::DoubleClick};
  case WM_RBUTTONDOWN:
    return MouseMessage{TMouseButton::mbRight, MouseMessage::Down};
  case WM_RBUTTONUP:
    return MouseMessage{TMouseButton::mbRight, MouseMessage::Up};
  case WM_RBUTTONDBLCLK:
    return MouseMessage{TMouseButton::mbRight, MouseMessage::DoubleClick};
  case WM_MBUTTONDOWN:
    return MouseMessage{TMouseButton::mbMiddle, MouseMessage::Down};
  case WM_MBUTTONUP:
    return MouseMessage{TMouseButton::mbMiddle, MouseMessage::Up};
  case WM_MBUTTONDBLCLK:
    return MouseMessage{TMouseButton::mbMiddle, MouseMessage::DoubleClick};
  default:
    return std::nullopt;
  }
}

} // namespace

bool DeliverMouseMessage(TForm& form, UINT message, LPARAM lParam, TShiftState modifiers) {
  std::optional<MouseMessage> mouse = Decode(message);
  if (!mouse) {
    return false;
  }
  int x = static_cast<short>(lParam & 0xFFFF);
  int y = static_cast<short>((lParam >> 16) & 0xFFFF);
  switch (mouse->Kind) {
  case MouseMessage::Up:
    form.MouseUp(mouse->Button, modifiers, x, y);
    break;
  case MouseMessage::DoubleClick:
    modifiers.insert(TShiftStateItem::ssDouble);
    form.MouseDown(mouse->Button, modifiers, x, y);
    break;
  case MouseMessage::Down:
    form.MouseDown(mouse->Button, modifiers, x, y);
    break;
  }
  return true;
}

} // namespace vcl
