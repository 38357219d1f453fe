// The LZW decompression of GIF image data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vcl::gif {

enum class LzwOutcome {
  Complete,  // every pixel decoded; anything after them is ignored
  EndsEarly, // an end code, or the end of the data, before the last pixel
  BadCode,   // a code that is not yet in the table
};

// The smallest and largest minimum code size a frame may state.
constexpr int MinLzwCodeSize = 2;
constexpr int MaxLzwCodeSize = 8;

// Decodes `data` (a frame's data sub-blocks joined, without their size bytes)
// into `pixelCount` colour indices in the order they are stored. Codes are
// read least significant bit first; they start one bit wider than
// `minCodeSize` (MinLzwCodeSize..MaxLzwCodeSize) and widen up to 12 bits as
// the table grows. A full table of 4096 entries keeps its entries until the
// next clear code. `indices` grows only as pixels are decoded, so a frame
// that states a large size but holds little data costs little memory; on
// Complete it holds exactly `pixelCount` indices.
LzwOutcome DecodeLzw(std::span<const std::uint8_t> data, int minCodeSize, std::size_t pixelCount,
                     std::vector<std::uint8_t>& indices);

} // namespace vcl::gif
