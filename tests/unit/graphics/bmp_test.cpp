#include "test_bitmaps.h"
#include "vcl/graphics/bmp.h"
#include "vcl/sysutils.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

using graphics_test::BmpLayout;
using graphics_test::MakeBmp;
using vcl::Pixmap;

constexpr std::uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_BITFIELDS = 3, BI_JPEG = 4;

Pixmap Picture(int width, int height, const std::vector<std::uint32_t>& pixels) {
  Pixmap p(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.SetPixel(x, y, pixels[static_cast<std::size_t>(y) * width + x]);
  return p;
}

Pixmap Decode(const std::vector<std::uint8_t>& file) {
  return vcl::DecodeBmp(file);
}

struct DecodeCase {
  const char* name;
  BmpLayout layout;
  std::vector<std::uint32_t> stored;   // as the file stores them, top row first
  std::vector<std::uint32_t> expected; // premultiplied 0xAARRGGBB
};

TEST(DecodeBmp, DecodesEachSupportedLayout) {
  const std::vector<std::uint32_t> rgb = {0xFF0000, 0x00FF00, 0x0000FF,
                                          0xFFFFFF, 0x000000, 0x123456};
  const std::vector<std::uint32_t> opaqueRgb = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                                0xFFFFFFFF, 0xFF000000, 0xFF123456};
  const DecodeCase cases[] = {
      {"24-bit bottom-up, rows padded", {.Width = 3, .Height = 2}, rgb, opaqueRgb},
      {"24-bit top-down", {.Width = 3, .Height = -2}, rgb, opaqueRgb},
      {"24-bit, core header", {.HeaderSize = 12, .Width = 3, .Height = 2}, rgb, opaqueRgb},
      {"32-bit with every alpha byte zero is opaque",
       {.Width = 3, .Height = 2, .BitCount = 32},
       rgb,
       opaqueRgb},
      {"32-bit straight alpha becomes premultiplied",
       {.Width = 2, .Height = 2, .BitCount = 32},
       {0xFF102030, 0x80FF8000, 0x00FFFFFF, 0x01FFFFFF},
       {0xFF102030, 0x80804000, 0x00000000, 0x01010101}},
      {"32-bit V5 bit fields with alpha, top-down",
       {.HeaderSize = 124,
        .Width = 2,
        .Height = -1,
        .BitCount = 32,
        .Compression = BI_BITFIELDS,
        .Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
       {0x80FFFFFF, 0xFF336699},
       {0x80808080, 0xFF336699}},
      {"32-bit V4 BI_RGB with alpha",
       {.HeaderSize = 108, .Width = 1, .Height = 1, .BitCount = 32},
       {0x40FF0000},
       {0x40400000}},
      {"32-bit bit fields in another order, no alpha mask",
       {.Width = 2,
        .Height = 1,
        .BitCount = 32,
        .Compression = BI_BITFIELDS,
        .Masks = {0x000000FF, 0x0000FF00, 0x00FF0000}},
       {0xAA0000FF, 0x00123456},
       {0xFFFF0000, 0xFF563412}},
      {"16-bit 5-5-5",
       {.Width = 3, .Height = 1, .BitCount = 16},
       {0x7C00, 0x03E0, 0x0421},
       {0xFFFF0000, 0xFF00FF00, 0xFF080808}},
      {"16-bit 5-6-5 bit fields",
       {.Width = 2,
        .Height = 1,
        .BitCount = 16,
        .Compression = BI_BITFIELDS,
        .Masks = {0xF800, 0x07E0, 0x001F}},
       {0x07E0, 0xFFFF},
       {0xFF00FF00, 0xFFFFFFFF}},
      {"8-bit palette; indices past it are black",
       {.Width = 4, .Height = 1, .BitCount = 8, .ColorsUsed = 2, .Palette = {0xFF0000, 0x00FF00}},
       {1, 0, 1, 200},
       {0xFF00FF00, 0xFFFF0000, 0xFF00FF00, 0xFF000000}},
      {"4-bit palette, odd width",
       {.Width = 3,
        .Height = 2,
        .BitCount = 4,
        .ColorsUsed = 3,
        .Palette = {0x000000, 0xFFFFFF, 0x663300}},
       {2, 1, 0, 0, 2, 1},
       {0xFF663300, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF663300, 0xFFFFFFFF}},
      {"1-bit palette across a byte boundary",
       {.Width = 10, .Height = 1, .BitCount = 1, .Palette = {0x000000, 0xFFFFFF}},
       {1, 0, 0, 0, 0, 0, 0, 1, 1, 0},
       {0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000,
        0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000}},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int height = std::abs(c.layout.Height);
    EXPECT_EQ(Decode(MakeBmp(c.layout, c.stored)), Picture(c.layout.Width, height, c.expected));
  }
}

TEST(DecodeBmp, UsesOnlyThePaletteEntriesStoredBeforeThePixels) {
  // Declares 256 colours (ColorsUsed 0 at 8 bits) but stores two.
  const BmpLayout layout{.Width = 2, .Height = 1, .BitCount = 8, .Palette = {0x0000FF, 0x00FF00}};
  EXPECT_EQ(Decode(MakeBmp(layout, {1, 7})), Picture(2, 1, {0xFF00FF00, 0xFF000000}));
}

struct MalformedCase {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> damage;
};

TEST(DecodeBmp, RejectsMalformedFilesWithAClearError) {
  using graphics_test::PutU16;
  using graphics_test::PutU32;
  const BmpLayout layout{.Width = 3, .Height = 2};
  const MalformedCase cases[] = {
      {"empty file", [](auto& f) { f.clear(); }},
      {"file header only", [](auto& f) { f.resize(14); }},
      {"not a bitmap", [](auto& f) { f[1] = 'A'; }},
      {"unknown header size", [](auto& f) { PutU32(f, 14, 20); }},
      {"header size larger than the file", [](auto& f) { PutU32(f, 14, 124); }},
      {"zero width", [](auto& f) { PutU32(f, 18, 0); }},
      {"negative width", [](auto& f) { PutU32(f, 18, static_cast<std::uint32_t>(-3)); }},
      {"zero height", [](auto& f) { PutU32(f, 22, 0); }},
      {"width above 32768", [](auto& f) { PutU32(f, 18, 32769); }},
      {"top-down height above 32768",
       [](auto& f) { PutU32(f, 22, static_cast<std::uint32_t>(-32769)); }},
      {"smallest int height", [](auto& f) { PutU32(f, 22, static_cast<std::uint32_t>(INT_MIN)); }},
      {"huge sides, tiny file",
       [](auto& f) {
         PutU32(f, 18, 32768);
         PutU32(f, 22, 32768);
       }},
      {"two planes", [](auto& f) { PutU16(f, 26, 2); }},
      {"7 bits per pixel", [](auto& f) { PutU16(f, 28, 7); }},
      {"bit fields at 24 bits", [](auto& f) { PutU32(f, 30, BI_BITFIELDS); }},
      {"run-length encoded", [](auto& f) { PutU32(f, 30, BI_RLE8); }},
      {"embedded JPEG", [](auto& f) { PutU32(f, 30, BI_JPEG); }},
      {"pixel offset inside the header", [](auto& f) { PutU32(f, 10, 30); }},
      {"pixel offset past the end", [](auto& f) { PutU32(f, 10, 0xFFFFFFF0u); }},
      {"last row cut short", [](auto& f) { f.pop_back(); }},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto file = MakeBmp(layout, std::vector<std::uint32_t>(6, 0x808080));
    c.damage(file);
    try {
      Decode(file);
      ADD_FAILURE() << "decoded";
    } catch (const vcl::EInvalidGraphic& e) {
      EXPECT_EQ(e.Message().rfind(L"Invalid bitmap: ", 0), 0u);
    }
  }
}

TEST(DecodeBmp, RejectsBadMasksAndMissingPalettes) {
  const BmpLayout gappyMask{.Width = 1,
                            .Height = 1,
                            .BitCount = 32,
                            .Compression = BI_BITFIELDS,
                            .Masks = {0x00F0F000, 0x0000000F, 0x00000F00}};
  EXPECT_THROW(Decode(MakeBmp(gappyMask, {0})), vcl::EInvalidGraphic);
  const BmpLayout noPalette{.Width = 1, .Height = 1, .BitCount = 8};
  EXPECT_THROW(Decode(MakeBmp(noPalette, {0})), vcl::EInvalidGraphic);
}

TEST(DecodeBmp, EveryTruncationIsRejectedWithoutReadingPastTheEnd) {
  const std::vector<std::vector<std::uint8_t>> files = {
      MakeBmp({.Width = 3, .Height = 2}, std::vector<std::uint32_t>(6, 0x123456)),
      MakeBmp({.HeaderSize = 124,
               .Width = 2,
               .Height = -2,
               .BitCount = 32,
               .Compression = BI_BITFIELDS,
               .Masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000}},
              std::vector<std::uint32_t>(4, 0x80FFFFFF)),
      MakeBmp({.Width = 5, .Height = 1, .BitCount = 4, .Palette = {0, 0xFFFFFF}}, {0, 1, 0, 1, 0}),
  };
  for (const auto& file : files) {
    ASSERT_NO_THROW(Decode(file));
    for (std::size_t size = 0; size < file.size(); ++size) {
      // A copy of exactly `size` bytes, so a sanitizer sees any read past it.
      const std::vector<std::uint8_t> cut(file.begin(), file.begin() + size);
      EXPECT_THROW(Decode(cut), vcl::EInvalidGraphic) << "cut to " << size << " bytes";
    }
  }
}

} // namespace
