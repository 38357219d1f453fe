// A button's glyph as an image list the system button draws beside its text.
#pragma once

#include "unique_handle.h"
#include "vcl/graphics.h"

namespace vcl::win32 {

// The glyph as the model shows it, its transparent pixels masked out; an empty
// list for no glyph.
UniqueImageList GlyphImageList(const Pixmap& picture);

} // namespace vcl::win32
