// Pictures of the model as GdkPixbufs.
#pragma once

#include "gobject_ref.h"
#include "vcl/graphics.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <span>

namespace vcl::gtk {

// The picture with straight alpha, as GdkPixbuf keeps it.
GObjectRef<GdkPixbuf> PixbufFromPixmap(const Pixmap& pixmap);

// A picture file (PNG and the like) from memory; empty when it cannot be read.
GObjectRef<GdkPixbuf> PixbufFromFileBytes(std::span<const std::uint8_t> bytes);

} // namespace vcl::gtk
