// Reading Windows bitmap (.bmp) files.
#pragma once

#include "vcl/graphics/pixmap.h"

#include <cstdint>
#include <span>

namespace vcl {

// Decodes a whole .bmp file: a file header followed by a core, INFO, V4 or V5
// header; uncompressed 1, 4, 8 (palettised), 16, 24 and 32 bits per pixel,
// BI_RGB or BI_BITFIELDS, bottom-up or top-down. 32-bit pixels carry straight
// alpha; a 32-bit picture whose alpha bytes are all zero has no alpha and is
// opaque, as on Windows. Throws EInvalidGraphic for anything malformed or
// unsupported (RLE and embedded JPEG/PNG, sides above MaxPictureSide). When
// asked, also tells the bits per pixel the file stores.
Pixmap DecodeBmp(std::span<const std::uint8_t> fileBytes, int* bitsPerPixel = nullptr);

} // namespace vcl
