// Integer pixel arithmetic shared by the decoders and the drawing code.
#pragma once

#include <cstdint>

namespace vcl::pixel {

// x / 255 rounded to nearest, exact for 0 <= x <= 65535.
constexpr std::uint32_t Div255(std::uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

// Premultiplied source-over: src + dst * (1 - srcAlpha). Both pixels must be
// valid premultiplied pixels (no colour above its alpha), so no channel carries
// into the next. Two channels are scaled at once in 16-bit lanes.
inline std::uint32_t SourceOver(std::uint32_t dst, std::uint32_t src) {
  const std::uint32_t srcAlpha = src >> 24;
  if (srcAlpha == 255)
    return src;
  if (srcAlpha == 0)
    return dst;
  const std::uint32_t keep = 255 - srcAlpha;
  std::uint32_t redBlue = (dst & 0x00FF00FFu) * keep + 0x00800080u;
  std::uint32_t alphaGreen = ((dst >> 8) & 0x00FF00FFu) * keep + 0x00800080u;
  redBlue = ((redBlue + ((redBlue >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  alphaGreen = (alphaGreen + ((alphaGreen >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return src + redBlue + alphaGreen;
}

} // namespace vcl::pixel
