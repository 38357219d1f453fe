#include "button_glyph.h"

namespace vcl::win32 {
namespace {

COLORREF ColorOf(std::uint32_t pixel) {
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// A 24-bit bitmap of the picture's colours.
UniqueBitmap OpaqueBitmap(const Pixmap& picture) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.Width();
  info.bmiHeader.biHeight = -picture.Height(); // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap) {
    return bitmap;
  }
  const int stride = (picture.Width() * 3 + 3) & ~3;
  for (int y = 0; y < picture.Height(); ++y) {
    auto* row = static_cast<std::uint8_t*>(bits) + static_cast<std::ptrdiff_t>(y) * stride;
    const std::uint32_t* source = picture.Row(y);
    for (int x = 0; x < picture.Width(); ++x) {
      row[3 * x] = source[x] & 0xFF;
      row[3 * x + 1] = (source[x] >> 8) & 0xFF;
      row[3 * x + 2] = (source[x] >> 16) & 0xFF;
    }
  }
  return bitmap;
}

} // namespace

UniqueImageList GlyphImageList(const TGraphic* glyph) {
  auto* bitmap = dynamic_cast<const TBitmap*>(glyph);
  if (bitmap == nullptr || bitmap->IsEmpty()) {
    return {};
  }
  const Pixmap& picture = bitmap->Pixels();
  UniqueImageList list(
      ImageList_Create(picture.Width(), picture.Height(), ILC_COLOR24 | ILC_MASK, 1, 0));
  UniqueBitmap image = OpaqueBitmap(picture);
  if (!list || !image) {
    return {};
  }
  COLORREF transparent = ColorOf(picture.Pixel(0, picture.Height() - 1));
  ImageList_AddMasked(list.Get(), image.Get(), transparent);
  return list;
}

} // namespace vcl::win32
