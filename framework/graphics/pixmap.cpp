/*
 * Holds a picture as one row-major pixel block and converts single colours to its premultiplied
 * format. Pixel and SetPixel check x themselves and leave the y check and row address to Row, so
 * both coordinates are tested before the block is touched.
 */
#include "vcl/graphics/pixmap.h"

#include "pixel_math.h"

#include <stdexcept>
#include <string>

namespace vcl {

namespace {

// Each side is widened before multiplying: 65536 x 32768 is 2^31, too large for a 32-bit int.
std::size_t CheckedArea(int width, int height) {
  if (width < 0 || height < 0)
    throw std::invalid_argument("Pixmap size must not be negative: " + std::to_string(width) +
                                " x " + std::to_string(height));
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

} // namespace

Pixmap::Pixmap(int width, int height, std::uint32_t fill)
    : width_(width), height_(height), pixels_(CheckedArea(width, height), fill) {
  if (IsEmpty()) {
    width_ = height_ = 0; // one representation for "no picture", so == compares content
    pixels_.clear();
  }
}

std::uint32_t Pixmap::Pixel(int x, int y) const {
  if (x < 0 || x >= width_)
    throw std::out_of_range("Pixmap x out of range");
  return Row(y)[x];
}

void Pixmap::SetPixel(int x, int y, std::uint32_t pixel) {
  if (x < 0 || x >= width_)
    throw std::out_of_range("Pixmap x out of range");
  Row(y)[x] = pixel;
}

std::uint32_t* Pixmap::Row(int y) {
  return const_cast<std::uint32_t*>(static_cast<const Pixmap&>(*this).Row(y));
}

// Only y is checked here; a caller indexing the returned pointer must keep x below Width().
const std::uint32_t* Pixmap::Row(int y) const {
  if (y < 0 || y >= height_)
    throw std::out_of_range("Pixmap row out of range");
  return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
}

std::uint32_t OpaquePixel(TColor rgb) {
  const std::uint32_t red = rgb & 0xFF;
  const std::uint32_t green = (rgb >> 8) & 0xFF;
  const std::uint32_t blue = (rgb >> 16) & 0xFF;
  // Red and blue swap ends: 0x000000FF, pure red, becomes 0xFFFF0000.
  return 0xFF000000u | red << 16 | green << 8 | blue;
}

std::uint32_t Premultiply(std::uint32_t straight) {
  const std::uint32_t alpha = straight >> 24;
  if (alpha == 255)
    return straight;
  if (alpha == 0)
    return 0;
  // Products reach at most 255 * 255 = 65025, inside Div255's exact range. For 0x80FF0000, 255 *
  // 128 gives red 128, so the result is 0x80800000.
  const std::uint32_t red = pixel::Div255(((straight >> 16) & 0xFF) * alpha);
  const std::uint32_t green = pixel::Div255(((straight >> 8) & 0xFF) * alpha);
  const std::uint32_t blue = pixel::Div255((straight & 0xFF) * alpha);
  return alpha << 24 | red << 16 | green << 8 | blue;
}

} // namespace vcl
