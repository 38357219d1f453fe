// Builds .bmp files byte by byte, so tests control every header field.
#pragma once

#include <cstdint>
#include <vector>

namespace graphics_test {

struct BmpLayout {
  std::uint32_t HeaderSize = 40; // 12, 40, 52, 56, 108 or 124
  std::int32_t Width = 0;
  std::int32_t Height = 0; // negative: rows stored top-down
  std::uint16_t Planes = 1;
  std::uint16_t BitCount = 24;
  std::uint32_t Compression = 0;
  std::uint32_t ColorsUsed = 0;
  std::vector<std::uint32_t> Masks{};   // after a 40-byte header, else inside the header
  std::vector<std::uint32_t> Palette{}; // 0x00RRGGBB
};

// `pixels` are in display order (top row first), each written as the file
// stores it: a palette index, a 16-bit word, 0xRRGGBB, or a raw 32-bit word.
// Rows are padded to four bytes.
std::vector<std::uint8_t> MakeBmp(const BmpLayout& layout,
                                  const std::vector<std::uint32_t>& pixels);

// Where the pixel data starts in a file made by MakeBmp.
std::size_t PixelDataOffset(const std::vector<std::uint8_t>& file);

void PutU16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value);
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value);

} // namespace graphics_test
