// How a glyph button shows its picture, the same on every face: a bitmap
// without alpha loses the colour of its bottom-left pixel.
#include "test_bitmaps.h"
#include "vcl/vcl.h"

#include <gtest/gtest.h>

using namespace vcl;
using graphics_test::MakeBmp;

namespace {

constexpr std::uint32_t Red = 0xFF0000, Key = 0x00FF00;

TEST(Glyph, ABitmapWithoutAlphaLosesItsBottomLeftColourEverywhere) {
  struct Case {
    const char* name;
    graphics_test::BmpLayout layout;
    std::vector<std::uint32_t> stored; // 2 x 2, top row first
    int bitsPerPixel;
    std::vector<std::uint32_t> shown;
  } cases[] = {
      {"24 bits",
       {.Width = 2, .Height = 2},
       {Key, Red, Key, Red},
       24,
       {0, 0xFFFF0000, 0, 0xFFFF0000}},
      // The short header puts pixel data where a longer one keeps its bit count.
      {"24 bits, core header",
       {.HeaderSize = 12, .Width = 2, .Height = 2},
       {Key, Red, Key, Red},
       24,
       {0, 0xFFFF0000, 0, 0xFFFF0000}},
      {"8 bits",
       {.Width = 2, .Height = 2, .BitCount = 8, .Palette = {Red, Key}},
       {1, 0, 1, 0},
       8,
       {0, 0xFFFF0000, 0, 0xFFFF0000}},
      {"32 bits keep their own alpha",
       {.Width = 2, .Height = 2, .BitCount = 32},
       {0xFF00FF00, 0x80FF0000, 0xFF00FF00, 0xFFFF0000},
       32,
       {0xFF00FF00, 0x80800000, 0xFF00FF00, 0xFFFF0000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMemoryStream file(MakeBmp(c.layout, c.stored));
    TBitmap bitmap;
    bitmap.LoadFromStream(file);
    EXPECT_EQ(bitmap.BitsPerPixel(), c.bitsPerPixel);

    TBitBtn button(nullptr);
    button.Glyph()->Assign(&bitmap);
    const Pixmap shown = button.GlyphPicture();
    ASSERT_EQ(shown.Width(), 2);
    ASSERT_EQ(shown.Height(), 2);
    EXPECT_EQ((std::vector<std::uint32_t>{shown.Pixel(0, 0), shown.Pixel(1, 0), shown.Pixel(0, 1),
                                          shown.Pixel(1, 1)}),
              c.shown);
  }
}

TEST(Glyph, NoPictureShowsNothing) {
  TBitBtn button(nullptr);
  EXPECT_TRUE(button.GlyphPicture().IsEmpty());
}

} // namespace
