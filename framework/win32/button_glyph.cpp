#include "button_glyph.h"

#include <vector>

namespace vcl::win32 {
namespace {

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

// A monochrome mask: set where the picture is wholly transparent.
UniqueBitmap TransparencyMask(const Pixmap& picture) {
  const int stride = (picture.Width() + 15) / 16 * 2; // rows of whole 16-bit words
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(stride) * picture.Height(), 0);
  for (int y = 0; y < picture.Height(); ++y) {
    const std::uint32_t* source = picture.Row(y);
    for (int x = 0; x < picture.Width(); ++x) {
      if ((source[x] >> 24) == 0) {
        bits[static_cast<std::size_t>(y) * stride + x / 8] |= 0x80 >> (x % 8);
      }
    }
  }
  return UniqueBitmap(CreateBitmap(picture.Width(), picture.Height(), 1, 1, bits.data()));
}

} // namespace

UniqueImageList GlyphImageList(const Pixmap& picture) {
  if (picture.IsEmpty()) {
    return {};
  }
  UniqueImageList list(
      CreateImageList(picture.Width(), picture.Height(), ILC_COLOR24 | ILC_MASK, 1, 0));
  UniqueBitmap image = OpaqueBitmap(picture);
  UniqueBitmap mask = TransparencyMask(picture);
  if (!list || !image || !mask) {
    return {};
  }
  AddToImageList(list.Get(), image.Get(), mask.Get());
  return list;
}

} // namespace vcl::win32
