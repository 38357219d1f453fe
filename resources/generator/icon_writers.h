// Files of the program's icon: PNG pictures and the Windows icon that holds them.
#pragma once

#include "raster.h"

#include <cstdint>
#include <vector>

namespace resgen {

// 8-bit RGBA with straight alpha, not interlaced, compressed with zlib at its
// best level. Fully transparent pixels are stored as zero.
std::vector<std::uint8_t> EncodePng(const Canvas& canvas);

// A Windows icon with one 32-bit image per picture, in the given order. A 256
// pixel picture is stored as PNG (as Windows Vista and later expect), smaller
// ones as a BITMAPINFOHEADER, bottom-up BGRA rows and the AND mask, which marks
// the fully transparent pixels for systems that ignore alpha.
// Throws if a picture is not square or is larger than 256 pixels.
std::vector<std::uint8_t> EncodeIco(const std::vector<Canvas>& pictures);

} // namespace resgen
