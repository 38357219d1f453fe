// In-memory pictures and the two drawing operations the forms need.
#pragma once

#include "vcl/types.h"

#include <cstdint>
#include <vector>

namespace vcl {

// The largest width or height of a picture the program reads, in pixels.
constexpr int MaxPictureSide = 32768;

// A picture of 32-bit pixels 0xAARRGGBB with PREMULTIPLIED alpha, rows top to
// bottom. In memory on a little-endian machine each pixel reads B, G, R, A:
// the layout of cairo's ARGB32 and of a 32-bit top-down Windows DIB, so a
// backend can hand the pixels over without converting them.
class Pixmap {
public:
  Pixmap() = default;
  // Throws std::invalid_argument for a negative size.
  Pixmap(int width, int height, std::uint32_t fill = 0);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsEmpty() const { return width_ == 0 || height_ == 0; }

  // Throw std::out_of_range outside the picture.
  std::uint32_t Pixel(int x, int y) const;
  void SetPixel(int x, int y, std::uint32_t pixel);
  std::uint32_t* Row(int y);
  const std::uint32_t* Row(int y) const;

  const std::vector<std::uint32_t>& Pixels() const { return pixels_; }

  bool operator==(const Pixmap&) const = default;

private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint32_t> pixels_;
};

// 0x00BBGGRR (a resolved colour, not a system colour) as an opaque pixel.
std::uint32_t OpaquePixel(TColor rgb);

// A straight-alpha 0xAARRGGBB pixel in premultiplied form, rounded to nearest.
std::uint32_t Premultiply(std::uint32_t straight);

// Fills the part of `rect` inside the target with an opaque colour.
void FillRect(Pixmap& target, const TRect& rect, TColor rgb);

// Draws `source` scaled to `dest` (nearest neighbour, as StretchBlt does in
// COLORONCOLOR mode; pixel for pixel when the sizes match), composited
// source-over, changing only pixels inside `clip` and the target. An empty
// source or destination draws nothing.
void DrawPixmap(Pixmap& target, const Pixmap& source, const TRect& dest, const TRect& clip);

} // namespace vcl
