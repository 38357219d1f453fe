// The program's icon files: app/Varnelo.ico, read entry by entry without an
// image library, and the PNGs of the Linux desktop.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int IconSizes[] = {256, 128, 48, 32, 16};
const Bytes PngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

Bytes ReadSourceFile(const std::string& relativePath) {
  const std::string path = std::string(VARNELO_SOURCE_DIR) + "/" + relativePath;
  std::ifstream file(path, std::ios::binary);
  if (!file)
    throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::uint32_t U16(const Bytes& b, std::size_t at) {
  return b.at(at) | b.at(at + 1) << 8;
}

std::uint32_t U32(const Bytes& b, std::size_t at) {
  return U16(b, at) | U16(b, at + 2) << 16;
}

std::uint32_t U32BigEndian(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b.at(at)) << 24 | b.at(at + 1) << 16 | b.at(at + 2) << 8 |
         b.at(at + 3);
}

struct Entry {
  int Width, Height, Colours, Planes, BitCount;
  Bytes Image;
};

// The icon directory's entries and the bytes each points at; throws when an
// entry points outside the file.
std::vector<Entry> ReadIcon(const Bytes& ico) {
  std::vector<Entry> entries;
  for (std::uint32_t i = 0, count = U16(ico, 4); i < count; ++i) {
    const std::size_t at = 6 + 16 * i;
    const std::uint32_t size = U32(ico, at + 8), offset = U32(ico, at + 12);
    if (offset < 6 + 16 * count || offset + size > ico.size())
      throw std::out_of_range("entry " + std::to_string(i) + " points outside the file");
    entries.push_back({ico.at(at) == 0 ? 256 : ico.at(at),
                       ico.at(at + 1) == 0 ? 256 : ico.at(at + 1), ico.at(at + 2),
                       static_cast<int>(U16(ico, at + 4)), static_cast<int>(U16(ico, at + 6)),
                       Bytes(ico.begin() + offset, ico.begin() + offset + size)});
  }
  return entries;
}

// Checks a PNG's signature and header: `size` pixels square, 8-bit RGBA.
void ExpectRgbaPng(const Bytes& png, int size) {
  ASSERT_GE(png.size(), 33u);
  EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), PngSignature);
  EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
  EXPECT_EQ(U32BigEndian(png, 16), static_cast<std::uint32_t>(size));
  EXPECT_EQ(U32BigEndian(png, 20), static_cast<std::uint32_t>(size));
  EXPECT_EQ(png[24], 8) << "bit depth";
  EXPECT_EQ(png[25], 6) << "colour type: RGBA";
}

TEST(AppIcon, HoldsFive32BitImagesFrom256Down) {
  const Bytes ico = ReadSourceFile("app/Varnelo.ico");
  EXPECT_EQ(U16(ico, 0), 0u) << "reserved";
  EXPECT_EQ(U16(ico, 2), 1u) << "type: icon";
  const std::vector<Entry> entries = ReadIcon(ico);
  ASSERT_EQ(entries.size(), std::size(IconSizes));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE("entry " + std::to_string(i));
    EXPECT_EQ(entries[i].Width, IconSizes[i]);
    EXPECT_EQ(entries[i].Height, IconSizes[i]);
    EXPECT_EQ(entries[i].Colours, 0) << "no palette";
    EXPECT_EQ(entries[i].Planes, 1);
    EXPECT_EQ(entries[i].BitCount, 32);
  }
}

// Windows takes a 256-pixel image as PNG; smaller ones are bitmaps whose header
// counts the colour rows and the AND mask's rows together.
TEST(AppIcon, LargestImageIsTheLinuxPngAndSmallerOnesAreBitmapsWithAMask) {
  const std::vector<Entry> entries = ReadIcon(ReadSourceFile("app/Varnelo.ico"));
  ASSERT_EQ(entries.size(), std::size(IconSizes));
  ExpectRgbaPng(entries[0].Image, 256);
  EXPECT_EQ(entries[0].Image, ReadSourceFile("app/linux/icons/varnelo-256.png"));

  for (std::size_t i = 1; i < entries.size(); ++i) {
    const int size = IconSizes[i];
    SCOPED_TRACE(std::to_string(size) + " pixels");
    const Bytes& bmp = entries[i].Image;
    const std::uint32_t maskStride = (size + 31) / 32 * 4;
    ASSERT_EQ(bmp.size(), 40 + size * size * 4 + maskStride * size);
    EXPECT_EQ(U32(bmp, 0), 40u) << "BITMAPINFOHEADER";
    EXPECT_EQ(U32(bmp, 4), static_cast<std::uint32_t>(size));
    EXPECT_EQ(U32(bmp, 8), static_cast<std::uint32_t>(size * 2));
    EXPECT_EQ(U16(bmp, 12), 1u) << "planes";
    EXPECT_EQ(U16(bmp, 14), 32u) << "bits per pixel";
    EXPECT_EQ(U32(bmp, 16), 0u) << "BI_RGB";
  }
}

// Real alpha: a transparent outside, an opaque middle and soft edges between,
// with the AND mask marking exactly the transparent pixels.
TEST(AppIcon, BitmapsHaveSoftAlphaAndAMaskThatAgreesWithIt) {
  const std::vector<Entry> entries = ReadIcon(ReadSourceFile("app/Varnelo.ico"));
  ASSERT_EQ(entries.size(), std::size(IconSizes));
  for (std::size_t i = 1; i < entries.size(); ++i) {
    const int size = IconSizes[i];
    SCOPED_TRACE(std::to_string(size) + " pixels");
    const Bytes& bmp = entries[i].Image;
    const std::size_t maskStart = 40 + size * size * 4, maskStride = (size + 31) / 32 * 4;
    ASSERT_EQ(bmp.size(), maskStart + maskStride * size);
    // Rows are stored bottom-up in both the colours and the mask.
    const auto alpha = [&](int x, int y) -> int {
      return bmp[40 + ((size - 1 - y) * size + x) * 4 + 3];
    };
    const auto masked = [&](int x, int y) {
      return (bmp[maskStart + (size - 1 - y) * maskStride + x / 8] >> (7 - x % 8) & 1) == 1;
    };
    EXPECT_EQ(alpha(0, 0), 0) << "top-left corner";
    EXPECT_EQ(alpha(size / 2, size / 2), 255) << "middle";
    int soft = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        ASSERT_EQ(masked(x, y), alpha(x, y) == 0) << x << "," << y;
        soft += alpha(x, y) > 0 && alpha(x, y) < 255;
      }
    }
    EXPECT_GT(soft, 0) << "anti-aliased edges";
  }
}

TEST(AppIcon, LinuxDesktopHasAPngOfEachSize) {
  for (int size : IconSizes) {
    SCOPED_TRACE(std::to_string(size) + " pixels");
    ExpectRgbaPng(ReadSourceFile("app/linux/icons/varnelo-" + std::to_string(size) + ".png"), size);
  }
}

} // namespace
