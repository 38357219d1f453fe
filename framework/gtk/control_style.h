// The look of the controls of a dialog form: the form's font, and the compact
// metrics of the classic controls, so that each widget fits the rectangle the
// layout gives it.
#pragma once

#include "vcl/graphics.h"

#include <gtk/gtk.h>

namespace vcl::gtk {

void ApplyControlStyle(GtkWidget* widget, const TFont& font);

// A GdkRGBA for a colour 0x00BBGGRR.
GdkRGBA RgbaFor(TColor rgb);

} // namespace vcl::gtk
