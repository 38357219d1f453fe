#include "vcl/graphics/pixmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using vcl::Bounds;
using vcl::Pixmap;
using vcl::TRect;

constexpr std::uint32_t Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF;
const TRect Everything{-100000, -100000, 100000, 100000};

// A one-row picture from letters, for readable expectations.
Pixmap Strip(const std::string& letters) {
  Pixmap p(static_cast<int>(letters.size()), 1);
  for (std::size_t i = 0; i < letters.size(); ++i)
    p.SetPixel(static_cast<int>(i), 0,
               letters[i] == 'R'   ? Red
               : letters[i] == 'G' ? Green
               : letters[i] == 'B' ? Blue
               : letters[i] == 'W' ? White
                                   : 0);
  return p;
}

std::uint32_t ReferenceSourceOver(std::uint32_t dst, std::uint32_t src) {
  const double keep = (255 - (src >> 24)) / 255.0;
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double value = ((src >> shift) & 0xFF) + std::round(((dst >> shift) & 0xFF) * keep);
    out |= static_cast<std::uint32_t>(value) << shift;
  }
  return out;
}

TEST(FillRect, FillsOnlyThePartInsideTheTarget) {
  Pixmap p(4, 3);
  vcl::FillRect(p, {-5, 1, 2, 99}, 0x003366);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(p.Pixel(x, y), (x < 2 && y >= 1) ? 0xFF663300u : 0u) << x << "," << y;
}

TEST(FillRect, EmptyOrOutsideRectanglesChangeNothing) {
  Pixmap p(4, 3, Blue);
  const Pixmap before = p;
  for (const TRect& r :
       {TRect{2, 2, 2, 3}, TRect{3, 1, 1, 2}, TRect{4, 0, 9, 3}, TRect{0, -3, 4, 0}})
    vcl::FillRect(p, r, 0xFFFFFF);
  EXPECT_EQ(p, before);
}

// Every source alpha over several destinations, against exact arithmetic.
TEST(DrawPixmap, CompositesPremultipliedSourceOverExactly) {
  for (std::uint32_t dst : {0xFFFFFFFFu, 0xFF663300u, 0x80402010u, 0x00000000u, 0xFF0000FFu}) {
    Pixmap target(256, 1, dst);
    Pixmap source(256, 1);
    for (std::uint32_t alpha = 0; alpha < 256; ++alpha)
      source.SetPixel(static_cast<int>(alpha), 0,
                      vcl::Premultiply(alpha << 24 | 0x00C08040u)); // straight colour C0 80 40
    vcl::DrawPixmap(target, source, Bounds(0, 0, 256, 1), Everything);
    for (int x = 0; x < 256; ++x)
      ASSERT_EQ(target.Pixel(x, 0), ReferenceSourceOver(dst, source.Pixel(x, 0)))
          << std::hex << "dst " << dst << " src " << source.Pixel(x, 0);
  }
}

TEST(DrawPixmap, OneToOneDrawingHonoursClipAndTargetEdges) {
  struct Case {
    const char* name;
    TRect dest, clip;
    const char* expected;
  } cases[] = {
      {"whole", Bounds(1, 0, 4, 1), Everything, "WRGBW."},
      {"clipped", Bounds(1, 0, 4, 1), TRect{2, 0, 4, 1}, "WWGBW."},
      {"off the left edge", Bounds(-2, 0, 4, 1), Everything, "BWWWW."},
      {"off the right edge", Bounds(4, 0, 4, 1), Everything, "WWWWRG"},
      {"clip outside dest", Bounds(0, 0, 4, 1), TRect{4, 0, 6, 1}, "WWWWW."},
      {"empty clip", Bounds(0, 0, 4, 1), TRect{1, 0, 1, 1}, "WWWWW."},
  };
  const Pixmap source = Strip("RGB.");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pixmap target = Strip("WWWWW.");
    vcl::DrawPixmap(target, source, c.dest, c.clip);
    // The transparent source pixel leaves white or transparent behind it.
    EXPECT_EQ(target, Strip(c.expected));
  }
}

TEST(DrawPixmap, StretchesAndShrinksByNearestNeighbour) {
  struct Case {
    const char* name;
    const char* source;
    TRect dest, clip;
    const char* expected;
  } cases[] = {
      {"stretch x3", "RG", Bounds(0, 0, 6, 1), Everything, "RRRGGG"},
      {"stretch uneven", "RGB", Bounds(0, 0, 5, 1), Everything, "RRGGB"},
      {"shrink halves", "RGBW", Bounds(0, 0, 2, 1), Everything, "RB...."},
      {"stretch clipped keeps the mapping", "RG", Bounds(0, 0, 6, 1), TRect{2, 0, 4, 1}, "..RG.."},
      {"stretch from a negative origin", "RGB", Bounds(-3, 0, 9, 1), Everything, "GGGBBB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Pixmap target(6, 1);
    vcl::DrawPixmap(target, Strip(c.source), c.dest, c.clip);
    std::string expected = c.expected;
    expected.resize(6, '.');
    EXPECT_EQ(target, Strip(expected));
  }
}

TEST(DrawPixmap, StretchesTheTitleStripRowsAndColumnsEvenly) {
  // The title-bar strip: 35 x 35 source columns spread over 848 x 35.
  Pixmap source(35, 35);
  for (int y = 0; y < 35; ++y)
    for (int x = 0; x < 35; ++x)
      source.SetPixel(x, y, 0xFF000000u | static_cast<std::uint32_t>(x) << 8 | y);
  Pixmap target(848, 35);
  vcl::DrawPixmap(target, source, Bounds(0, 0, 848, 35), Everything);
  int runs[35] = {};
  for (int x = 0; x < 848; ++x) {
    const std::uint32_t column = (target.Pixel(x, 0) >> 8) & 0xFF;
    ASSERT_LT(column, 35u);
    if (x > 0) {
      ASSERT_GE(column, (target.Pixel(x - 1, 0) >> 8) & 0xFF) << "columns stay in order";
    }
    ++runs[column];
  }
  for (int c = 0; c < 35; ++c)
    EXPECT_TRUE(runs[c] == 24 || runs[c] == 25) << "column " << c << " drawn " << runs[c];
  for (int y = 0; y < 35; ++y)
    EXPECT_EQ(target.Pixel(400, y) & 0xFF, static_cast<std::uint32_t>(y)) << "rows map 1:1";
}

TEST(DrawPixmap, EmptySourceOrDestinationDrawsNothing) {
  Pixmap target(3, 1, White);
  vcl::DrawPixmap(target, Pixmap(), Bounds(0, 0, 3, 1), Everything);
  vcl::DrawPixmap(target, Strip("RGB"), TRect{3, 0, 0, 1}, Everything);
  vcl::DrawPixmap(target, Strip("RGB"), Bounds(0, 0, 3, 0), Everything);
  EXPECT_EQ(target, Pixmap(3, 1, White));
}

} // namespace
