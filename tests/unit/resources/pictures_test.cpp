// The committed pictures decode to what the program lays out.
#include "resource_files.h"
#include "vcl/graphics/bmp.h"
#include "vcl/graphics/gif.h"

#include <gtest/gtest.h>

namespace {

using resource_test::ReadResource;
using vcl::Pixmap;

int BitCount(const std::vector<std::uint8_t>& bmp) {
  return bmp.at(28) | bmp.at(29) << 8;
}

bool IsOpaque(const Pixmap& p) {
  for (std::uint32_t pixel : p.Pixels())
    if (pixel >> 24 != 0xFF)
      return false;
  return true;
}

TEST(Pictures, EachBitmapHasItsSizeAndDepth) {
  const struct {
    const char* file;
    int width, height, bits;
  } cases[] = {
      {"image1.bmp", 200, 35, 32}, {"image2.bmp", 35, 35, 32}, {"image3.bmp", 200, 35, 32},
      {"image4.bmp", 35, 35, 32},  {"image5.bmp", 35, 35, 32}, {"browse-glyph.bmp", 20, 17, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const auto bytes = ReadResource(c.file);
    EXPECT_EQ(BitCount(bytes), c.bits);
    const Pixmap picture = vcl::DecodeBmp(bytes);
    EXPECT_EQ(picture.Width(), c.width);
    EXPECT_EQ(picture.Height(), c.height);
  }
}

// The bar's left end has only the window under it, white while the page loads.
TEST(Pictures, TitleBarPicturesAreOpaque) {
  for (const char* file : {"image1.bmp", "image2.bmp", "image3.bmp", "image4.bmp", "image5.bmp"})
    EXPECT_TRUE(IsOpaque(vcl::DecodeBmp(ReadResource(file)))) << file;
}

TEST(Pictures, TitleStripIsTheSameInEveryColumnSoItStretches) {
  const Pixmap strip = vcl::DecodeBmp(ReadResource("image2.bmp"));
  for (int y = 0; y < strip.Height(); ++y)
    for (int x = 1; x < strip.Width(); ++x)
      ASSERT_EQ(strip.Pixel(x, y), strip.Pixel(0, y)) << x << "," << y;
}

TEST(Pictures, LoadingAnimationDecodesAndMovesOnlyInsideItsStrip) {
  const vcl::GifData gif = vcl::DecodeGif(ReadResource("loading.gif"));
  EXPECT_EQ(gif.Width, 220);
  EXPECT_EQ(gif.Height, 38);
  EXPECT_EQ(gif.LoopCount, 0);
  ASSERT_EQ(gif.Frames.size(), 10u);
  for (const vcl::GifFrame& frame : gif.Frames) {
    EXPECT_EQ(frame.Bounds,
              &frame == &gif.Frames[0] ? vcl::Bounds(0, 0, 220, 38) : vcl::Bounds(7, 4, 206, 11));
    EXPECT_EQ(frame.DelayCs, 10);
    EXPECT_EQ(frame.Disposal, 1);
    EXPECT_EQ(vcl::GifFrameDurationMs(frame.DelayCs, 500), 24);
  }

  const std::vector<Pixmap> pictures = vcl::CompositeGifFrames(gif);
  const vcl::TRect strip = vcl::Bounds(7, 4, 206, 11);
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    const Pixmap& picture = pictures[i];
    const Pixmap& next = pictures[(i + 1) % pictures.size()];
    EXPECT_TRUE(IsOpaque(picture));
    EXPECT_EQ(picture.Pixel(0, 0), 0xFFFFFFFFu) << "sits on white";
    bool moved = false;
    for (int y = 0; y < picture.Height(); ++y) {
      for (int x = 0; x < picture.Width(); ++x) {
        if (strip.Contains({x, y}))
          moved |= picture.Pixel(x, y) != next.Pixel(x, y);
        else
          ASSERT_EQ(picture.Pixel(x, y), pictures[0].Pixel(x, y)) << x << "," << y;
      }
    }
    EXPECT_TRUE(moved) << "the strip changes from this frame to the next";
  }
}

} // namespace
