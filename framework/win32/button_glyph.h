// A button's glyph as an image list the system button draws beside its text.
#pragma once

#include "unique_handle.h"
#include "vcl/graphics.h"

namespace vcl::win32 {

// The glyph with its bottom-left pixel's colour transparent, as button glyphs
// have it; an empty list for no glyph.
UniqueImageList GlyphImageList(const TGraphic* glyph);

} // namespace vcl::win32
