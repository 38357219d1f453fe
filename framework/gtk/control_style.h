// The look of the controls of a dialog form: the form's font, and the compact
// metrics of the classic controls, so that each widget fits the rectangle the
// layout gives it.
#pragma once

#include "vcl/graphics.h"

#include <gtk/gtk.h>

namespace vcl::gtk {

// The form's font and compact metrics; a keyboard focus ring of 2 px in the
// control's own text colour, which its theme keeps readable on its face.
void ApplyControlStyle(GtkWidget* widget, const TFont& font);
// A fixed text colour (0x00BBGGRR) in place of the theme's.
void ApplyTextColour(GtkWidget* widget, TColor rgb);

// A GdkRGBA for a colour 0x00BBGGRR.
GdkRGBA RgbaFor(TColor rgb);

} // namespace vcl::gtk
