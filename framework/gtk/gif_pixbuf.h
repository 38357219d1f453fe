// GIF pictures decoded by gdk-pixbuf.
#pragma once

#include "vcl/graphics/gif.h"

#include <span>

namespace vcl::gtk {

// The frames of a GIF file as gdk-pixbuf composes them, each one a whole
// logical-screen picture that replaces the one before (disposal 2 over the
// whole screen), with the delays and the loop count as the file stores them.
// Throws EInvalidGraphic for a file that is not a readable GIF.
GifData DecodeGifWithPixbuf(std::span<const std::uint8_t> bytes);

// The block structure of a GIF file, without decoding any pixels: the screen
// size, the loop count and, per frame, its place, delay and disposal. Throws
// EInvalidGraphic for a file that is not a GIF or is cut short.
GifData ScanGifBlocks(std::span<const std::uint8_t> bytes);

} // namespace vcl::gtk
