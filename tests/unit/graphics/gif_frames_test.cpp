/*
 * Checks how decoded frames become full-screen pictures and how long each one is shown. The
 * disposal and clipping tests spell frames as rows of letters; Composite turns them into palette
 * indices, sends them through EncodeGif and DecodeGif and composites the result, while Picture
 * turns the expected rows straight into pixels. Both sides rely on the same order of Letters and
 * Palette. The tests for partial alpha and for bad sizes fill a vcl::GifData by hand, since they
 * need values that a file would not give. The duration test calls its function with plain numbers.
 */
#include "test_gifs.h"
#include "vcl/graphics/gif.h"
#include "vcl/sysutils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using graphics_test::EncodeGif;
using graphics_test::TestFrame;
using graphics_test::TestGif;
using vcl::Pixmap;

// Pictures spelled with letters: R, G, B, W opaque colours; '.' transparent.
constexpr char Letters[] = "RGBW.";
// Entry i is the colour of Letters[i], so the two change together. The fifth entry, black, only
// gives the transparent index a place in the table.
const std::vector<std::uint32_t> Palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000};
// Must be the position of '.' in Letters.
constexpr std::uint8_t TransparentIndex = 4;

std::uint32_t PixelOf(char letter) {
  const auto index = std::string(Letters).find(letter);
  // 'G' is at 1 and gives 0xFF00FF00. A letter that is not listed gives npos, which Palette.at
  // turns into an exception.
  return index == TransparentIndex ? 0 : 0xFF000000u | Palette.at(index);
}

// The first row sets the width, so there must be at least one row and all must be equally long.
Pixmap Picture(const std::vector<std::string>& rows) {
  Pixmap p(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x)
      p.SetPixel(x, y, PixelOf(rows[y][x]));
  return p;
}

struct FrameLayout {
  int left, top;
  std::vector<std::string> rows;
  int disposal;
};

std::vector<Pixmap> Composite(int width, int height, const std::vector<FrameLayout>& frames) {
  TestGif gif{.Width = width, .Height = height, .GlobalColours = Palette};
  for (const FrameLayout& f : frames) {
    // Each frame declares index 4 transparent, so '.' leaves what lies beneath.
    TestFrame frame{.Left = f.left,
                    .Top = f.top,
                    .Width = static_cast<int>(f.rows[0].size()),
                    .Height = static_cast<int>(f.rows.size()),
                    .Disposal = f.disposal,
                    .Transparent = TransparentIndex};
    for (const std::string& row : f.rows)
      for (char letter : row)
        frame.Indices.push_back(static_cast<std::uint8_t>(std::string(Letters).find(letter)));
    gif.Frames.push_back(frame);
  }
  return vcl::CompositeGifFrames(vcl::DecodeGif(EncodeGif(gif)));
}

TEST(CompositeGifFrames, AppliesEachDisposalBeforeTheNextFrame) {
  // A picture is taken before its own frame is disposed of, so the first disposal shows from
  // picture 2 on and the second only in picture 3. For disposal 3 in the second frame, "RGR" goes
  // back to "RRR" and then takes the B: "BRR". For disposal 2 the whole rectangle is cleared,
  // including the pixel the frame left transparent, which gives "B..".
  const struct {
    const char* name;
    int firstDisposal, secondDisposal;
    const char* pictures[3];
  } cases[] = {
      {"unspecified leaves the frame", 1, 0, {"RRR", "RGR", "BGR"}},
      {"do not dispose leaves the frame", 1, 1, {"RRR", "RGR", "BGR"}},
      {"background clears the frame's rectangle", 1, 2, {"RRR", "RGR", "B.."}},
      {"previous restores the picture before it", 1, 3, {"RRR", "RGR", "BRR"}},
      {"undefined methods leave the frame", 1, 6, {"RRR", "RGR", "BGR"}},
      {"first frame cleared to transparent", 2, 1, {"RRR", ".G.", "BG."}},
      {"first frame restored to the empty screen", 3, 1, {"RRR", ".G.", "BG."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The second frame's right pixel is transparent: what is beneath shows.
    const auto pictures = Composite(
        3, 1,
        {{0, 0, {"RRR"}, c.firstDisposal}, {1, 0, {"G."}, c.secondDisposal}, {0, 0, {"B"}, 0}});
    ASSERT_EQ(pictures.size(), 3u);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(pictures[i], Picture({c.pictures[i]})) << "frame " << i + 1;
  }
}

TEST(CompositeGifFrames, DropsFramePixelsOutsideTheScreen) {
  // The second frame starts at (2, 1) on a 3 x 2 screen, so only its top left G lands; the other
  // three pixels fall to the right or below. The third starts at x = 5 and changes nothing.
  const auto pictures =
      Composite(3, 2, {{0, 0, {"WWW", "WWW"}, 1}, {2, 1, {"GR", "BR"}, 1}, {5, 0, {"R"}, 1}});
  EXPECT_EQ(pictures[1], Picture({"WWW", "WWG"}));
  EXPECT_EQ(pictures[2], Picture({"WWW", "WWG"}));
}

TEST(CompositeGifFrames, PremultipliesPartlyTransparentPixels) {
  // Frames from a decoder that produces straight alpha other than 0 and 255.
  vcl::GifData gif{.Width = 2, .Height = 1};
  // Straight red 255 at alpha 0x80 becomes 255 * 128 / 255 = 0x80. The opaque blue pixel is
  // unchanged.
  gif.Frames.push_back({.Bounds = vcl::Bounds(0, 0, 2, 1), .Pixels = {0x80FF0000, 0xFF0000FF}});
  // Half-transparent white over opaque blue: the premultiplied 0x80808080 is added to the blue
  // pixel scaled by 127 / 255, so alpha and blue become 128 + 127 = 255, while red and green stay
  // 128.
  gif.Frames.push_back({.Bounds = vcl::Bounds(1, 0, 1, 1), .Pixels = {0x80FFFFFF}});
  const auto pictures = vcl::CompositeGifFrames(gif);
  EXPECT_EQ(pictures[0].Pixels(), (std::vector<std::uint32_t>{0x80800000, 0xFF0000FF}));
  EXPECT_EQ(pictures[1].Pixels(), (std::vector<std::uint32_t>{0x80800000, 0xFF8080FF}));
}

TEST(CompositeGifFrames, RejectsInconsistentOrOversizedAnimations) {
  vcl::GifData mismatched{.Width = 2, .Height = 2};
  // The bounds need four pixels and only three are given; compositing must refuse this, not read a
  // fourth.
  mismatched.Frames.push_back({.Bounds = vcl::Bounds(0, 0, 2, 2), .Pixels = {1, 2, 3}});
  EXPECT_THROW(vcl::CompositeGifFrames(mismatched), vcl::EInvalidGraphic);

  // One picture of this size would take 32768 * 32768 * 4 bytes, or 4 GiB.
  vcl::GifData huge{.Width = 32768, .Height = 32768};
  huge.Frames.resize(1);
  EXPECT_THROW(vcl::CompositeGifFrames(huge), vcl::EInvalidGraphic);
}

TEST(GifFrameDurationMs, FollowsTheTimingRule) {
  // Zero is replaced by 10 before the lower limit applies; otherwise it would count as 3 and give
  // 7, not 24. A negative delay is not treated like zero: it is raised to 3.
  const struct {
    int delayCs, speed, ms;
  } cases[] = {
      {10, 500, 24},     // 10 * 1200 / 500
      {0, 500, 24},      // no delay counts as 10
      {1, 500, 7},       // at least 3: 3600 / 500 = 7.2
      {-5, 500, 7},      //
      {5000, 500, 2400}, // at most 1000
      {1000, 500, 2400}, //
      {10, 1000, 12},    // 1.2 x the delay in hundredths
      {10, 2000, 12},    // speed held to 1000
      {10, 100, 120},    //
      {7, 333, 25},      // 8400 / 333 = 25.2, integer division
      {10, 1, 12000},    //
      {10, 0, 0},        // stopped: the animation does not advance
      {10, -50, 0},      //
  };
  for (const auto& c : cases)
    EXPECT_EQ(vcl::GifFrameDurationMs(c.delayCs, c.speed), c.ms)
        << "delay " << c.delayCs << ", speed " << c.speed;
}

} // namespace
