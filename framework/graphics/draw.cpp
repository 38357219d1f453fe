#include "vcl/graphics/pixmap.h"

#include "pixel_math.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vcl {

namespace {

// Rectangle edges widened to 64 bits: callers may pass rectangles whose width
// does not fit in an int.
struct Span64 {
  std::int64_t Left, Top, Right, Bottom;
  std::int64_t Width() const { return Right - Left; }
  std::int64_t Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
};

Span64 Widen(const TRect& r) {
  return {r.Left, r.Top, r.Right, r.Bottom};
}

Span64 Intersection(const Span64& a, const Span64& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

Span64 TargetArea(const Pixmap& target) {
  return {0, 0, target.Width(), target.Height()};
}

bool AllOpaque(const std::uint32_t* src, int count) {
  std::uint32_t alpha = 0xFF000000u;
  for (int i = 0; i < count; ++i)
    alpha &= src[i];
  return alpha == 0xFF000000u;
}

// Most pictures are opaque throughout (an animation's frames are drawn some
// forty times a second): their rows are copied.
void BlendSpan(std::uint32_t* dst, const std::uint32_t* src, int count) {
  if (AllOpaque(src, count)) {
    std::copy_n(src, count, dst);
    return;
  }
  for (int i = 0; i < count; ++i)
    dst[i] = pixel::SourceOver(dst[i], src[i]);
}

} // namespace

void FillRect(Pixmap& target, const TRect& rect, TColor rgb) {
  const Span64 area = Intersection(Widen(rect), TargetArea(target));
  if (area.IsEmpty())
    return;
  const std::uint32_t pixel = OpaquePixel(rgb);
  for (auto y = static_cast<int>(area.Top); y < area.Bottom; ++y) {
    std::uint32_t* row = target.Row(y);
    std::fill(row + area.Left, row + area.Right, pixel);
  }
}

void DrawPixmap(Pixmap& target, const Pixmap& source, const TRect& dest, const TRect& clip) {
  const Span64 to = Widen(dest);
  if (source.IsEmpty() || to.IsEmpty())
    return;
  const Span64 area = Intersection(Intersection(to, Widen(clip)), TargetArea(target));
  if (area.IsEmpty())
    return;
  const auto left = static_cast<int>(area.Left);
  const auto width = static_cast<int>(area.Width());

  if (to.Width() == source.Width() && to.Height() == source.Height()) {
    const auto sourceLeft = static_cast<int>(area.Left - to.Left);
    for (auto y = static_cast<int>(area.Top); y < area.Bottom; ++y) {
      const std::uint32_t* src = source.Row(static_cast<int>(y - to.Top)) + sourceLeft;
      BlendSpan(target.Row(y) + left, src, width);
    }
    return;
  }

  // Nearest neighbour: destination pixel i takes source pixel floor(i * s / d),
  // counted from the destination's corner, as GDI's stretching does.
  std::vector<int> sourceColumn(width);
  for (int i = 0; i < width; ++i)
    sourceColumn[i] = static_cast<int>((area.Left + i - to.Left) * source.Width() / to.Width());
  for (auto y = static_cast<int>(area.Top); y < area.Bottom; ++y) {
    const auto sourceRow = static_cast<int>((y - to.Top) * source.Height() / to.Height());
    const std::uint32_t* src = source.Row(sourceRow);
    std::uint32_t* dst = target.Row(y) + left;
    for (int i = 0; i < width; ++i)
      dst[i] = pixel::SourceOver(dst[i], src[sourceColumn[i]]);
  }
}

} // namespace vcl
