#include "pixmap_blit.h"

#include <algorithm>
#include <vector>

namespace vcl::win32 {

void BlitPixmap(HDC dc, const Pixmap& surface, const TRect& area) {
  TRect part = area.Intersect(Bounds(0, 0, surface.Width(), surface.Height()));
  if (part.IsEmpty()) {
    return;
  }
  // The pixels are laid out as a 32-bit top-down DIB; copy the part's rows so
  // that it is a picture of its own.
  const int width = part.Width();
  const int height = part.Height();
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (int row = 0; row < height; ++row) {
    const std::uint32_t* source = surface.Row(part.Top + row) + part.Left;
    std::copy_n(source, width, pixels.begin() + static_cast<std::ptrdiff_t>(row) * width);
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height; // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, part.Left, part.Top, width, height, 0, 0, 0, height, pixels.data(), &info,
                    DIB_RGB_COLORS);
}

} // namespace vcl::win32
