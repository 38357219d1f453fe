// GIF decoding with the Windows Imaging Component.
#pragma once

#include "vcl/graphics/gif.h"

#include <cstdint>
#include <span>

namespace vcl::win32 {

// Decodes every frame of a GIF file into the GifData that vcl::DecodeGif
// describes, so the model composites and times the frames as on every face.
// COM must be initialised on the calling thread. Throws EInvalidGraphic for
// data WIC does not read as a GIF, a file without frames, a frame without a
// colour table, or a screen above 32768 pixels.
GifData DecodeGifWithWic(std::span<const std::uint8_t> bytes);

} // namespace vcl::win32
