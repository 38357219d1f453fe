/*
 * Checks vcl::Pixmap and the two functions that convert a single pixel, OpaquePixel and
 * Premultiply. Pixels are 0xAARRGGBB words held row by row, and the tests reach the same storage
 * through Row, Pixels, Pixel and SetPixel. Bad sizes and coordinates must throw rather than be
 * clamped or ignored.
 */
#include "vcl/graphics/pixmap.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using vcl::Pixmap;

TEST(Pixmap, NewPictureIsFilledAndAddressedRowByRow) {
  Pixmap p(3, 2, 0xFF112233);
  EXPECT_EQ(p.Width(), 3);
  EXPECT_EQ(p.Height(), 2);
  EXPECT_FALSE(p.IsEmpty());
  EXPECT_EQ(p.Pixels().size(), 6u);
  p.SetPixel(2, 1, 0xFFABCDEF);
  // Pixel (2, 1) of a picture 3 wide is word 1 * 3 + 2 = 5, so rows follow each other without
  // padding.
  EXPECT_EQ(p.Row(1)[2], 0xFFABCDEFu);
  EXPECT_EQ(p.Pixels()[5], 0xFFABCDEFu);
  EXPECT_EQ(p.Pixel(0, 0), 0xFF112233u);
}

TEST(Pixmap, ZeroSizedPicturesAreAllTheSameEmptyPicture) {
  EXPECT_TRUE(Pixmap().IsEmpty());
  EXPECT_TRUE(Pixmap(0, 5).IsEmpty());
  EXPECT_EQ(Pixmap(0, 5), Pixmap(7, 0));
  EXPECT_EQ(Pixmap(0, 5), Pixmap());
}

TEST(Pixmap, EqualityComparesSizeAndContent) {
  EXPECT_EQ(Pixmap(2, 2, 1), Pixmap(2, 2, 1));
  EXPECT_NE(Pixmap(2, 2, 1), Pixmap(2, 2, 2));
  // Both hold four pixels of value 1, so only the size tells them apart.
  EXPECT_NE(Pixmap(1, 4, 1), Pixmap(4, 1, 1));
}

TEST(Pixmap, RejectsNegativeSizesAndAccessOutside) {
  EXPECT_THROW(Pixmap(-1, 2), std::invalid_argument);
  Pixmap p(2, 2);
  // Each point lies just outside a 2 by 2 picture. The first is spelled std::pair so that the
  // list's type can be deduced.
  for (auto [x, y] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 2}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    EXPECT_THROW(p.Pixel(x, y), std::out_of_range);
    EXPECT_THROW(p.SetPixel(x, y, 0), std::out_of_range);
  }
  EXPECT_THROW(p.Row(2), std::out_of_range);
  EXPECT_THROW(Pixmap().Row(0), std::out_of_range);
}

TEST(OpaquePixel, SwapsRedAndBlueAndSetsFullAlpha) {
  // Red 0x66 is in the low byte of the argument and moves to bits 16 to 23.
  EXPECT_EQ(vcl::OpaquePixel(0x003366), 0xFF663300u); // the frame colour, RGB #663300
  EXPECT_EQ(vcl::OpaquePixel(vcl::clWhite), 0xFFFFFFFFu);
  EXPECT_EQ(vcl::OpaquePixel(vcl::clBlack), 0xFF000000u);
}

TEST(Premultiply, ScalesColoursByAlphaRoundingToNearest) {
  struct Case {
    std::uint32_t straight, premultiplied;
  } cases[] = {
      {0xFF123456, 0xFF123456}, // opaque: unchanged
      {0x00FFFFFF, 0x00000000}, // transparent: colour dropped
      {0x80FF0000, 0x80800000}, // 255 * 128 / 255 = 128
      {0x80010101, 0x80010101}, // 128/255 = 0.502 rounds up
      {0x7F010101, 0x7F000000}, // 127/255 = 0.498 rounds down
      {0x01FFFFFF, 0x01010101},
  };
  for (const Case& c : cases)
    EXPECT_EQ(vcl::Premultiply(c.straight), c.premultiplied) << std::hex << c.straight;
}

} // namespace
