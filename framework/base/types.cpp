#include "vcl/types.h"

#include <algorithm>
#include <cstdlib>

namespace vcl {

TColor ColorToRGB(TColor color) {
  if ((color & 0xFF000000) != 0xFF000000) {
    return color & 0x00FFFFFF;
  }
  // The system colours the program uses, with their Windows defaults.
  switch (color & 0xFF) {
  case 0x05: // window
    return 0xFFFFFF;
  case 0x08: // window text
    return 0x000000;
  case 0x0F: // button face
    return 0xF0F0F0;
  default:
    return 0xF0F0F0;
  }
}

TRect TRect::Intersect(const TRect& o) const {
  TRect r{std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right),
          std::min(Bottom, o.Bottom)};
  if (r.IsEmpty()) {
    return {};
  }
  return r;
}

int MulDiv(int a, int b, int c) {
  if (c == 0) {
    return -1;
  }
  long long product = static_cast<long long>(a) * b;
  long long half = std::llabs(c) / 2;
  bool negative = (product < 0) != (c < 0);
  long long magnitude = (std::llabs(product) + half) / std::llabs(c);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

} // namespace vcl
