// Native fonts for the framework's font descriptions.
#pragma once

#include "unique_handle.h"
#include "vcl/graphics.h"

namespace vcl::win32 {

UniqueFont CreateNativeFont(const TFont& font);

// The height of a line of text in this font on the screen (tmHeight).
int LineHeight(const TFont& font);

} // namespace vcl::win32
