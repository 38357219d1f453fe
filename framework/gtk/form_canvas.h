// The surface of a form (its colour and its pictures), rendered by the model
// into a pixmap and blitted into the window; GTK double-buffers the window.
#pragma once

#include "gobject_ref.h"
#include "vcl/forms.h"

namespace vcl::gtk {

class FormCanvas {
public:
  // Draws the part of the form's client area that `cr` is clipped to.
  void Paint(cairo_t* cr, const TForm& form);

private:
  void Resize(int width, int height);

  Pixmap pixels_;
  CairoSurfacePtr surface_; // over pixels_' memory
};

} // namespace vcl::gtk
