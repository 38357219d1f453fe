// Picture files written with headers this program controls field by field.
#pragma once

#include "raster.h"

#include <cstdint>
#include <string>
#include <vector>

namespace resgen {

// 32 bits per pixel, straight alpha: a BITMAPV5HEADER with BI_BITFIELDS masks
// for A8R8G8B8, bottom-up, sRGB. Where a pixel is fully transparent its colour
// bytes hold matte(row) instead of zero, so that a viewer which ignores alpha
// still shows what the picture looks like over its intended background.
std::vector<std::uint8_t> EncodeBmp32(const Canvas& canvas, const std::vector<Colour>& mattePerRow);

// 24 bits per pixel: a BITMAPINFOHEADER, BI_RGB, bottom-up. The canvas must be opaque.
std::vector<std::uint8_t> EncodeBmp24(const Canvas& canvas);

struct GifFrameImage {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::vector<Rgba8> Pixels; // opaque
};

// GIF89a with a 256-entry global colour table holding every colour the frames
// use (in order of first use, padded with black), a NETSCAPE2.0 block with the
// loop count, and before each frame a graphic control block with the delay,
// the disposal method and no transparency. Throws if the frames need more than
// 256 colours.
std::vector<std::uint8_t> EncodeGif(int width, int height, int loopCount, int delayCs, int disposal,
                                    const std::vector<GifFrameImage>& frames);

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace resgen
