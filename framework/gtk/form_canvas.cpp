#include "form_canvas.h"

#include <gdk/gdk.h>

namespace vcl::gtk {

void FormCanvas::Resize(int width, int height) {
  surface_.reset();
  pixels_ = Pixmap(width, height);
  if (pixels_.IsEmpty()) {
    return;
  }
  // The pixmap's memory has cairo's ARGB32 layout (premultiplied, native order).
  surface_.reset(
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels_.Row(0)),
                                          CAIRO_FORMAT_ARGB32, width, height, width * 4));
}

void FormCanvas::Paint(cairo_t* cr, const TForm& form) {
  GdkRectangle area;
  if (!gdk_cairo_get_clip_rectangle(cr, &area)) {
    return;
  }
  int width = form.ClientWidth;
  int height = form.ClientHeight;
  if (pixels_.Width() != width || pixels_.Height() != height) {
    Resize(width, height);
  }
  if (!surface_) {
    return;
  }
  TRect clip =
      Bounds(area.x, area.y, area.width, area.height).Intersect(Bounds(0, 0, width, height));
  if (clip.IsEmpty()) {
    return;
  }
  form.PaintTo(pixels_, clip);
  cairo_surface_mark_dirty_rectangle(surface_.get(), clip.Left, clip.Top, clip.Width(),
                                     clip.Height());
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, surface_.get(), 0, 0);
  // At a desktop scale above 1 the surface is enlarged. Each of its pixels
  // becomes a block of device pixels in exactly its colour: the pictures stay
  // as sharp as they are drawn, and the frame's one-pixel lines keep their
  // colour. A smoothing filter would blur them, and would blend the outermost
  // pixels with what lies beyond the surface (nothing, at its edges: a dark
  // outline), so the edges are padded with their own pixels too.
  cairo_pattern_t* pattern = cairo_get_source(cr);
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_rectangle(cr, clip.Left, clip.Top, clip.Width(), clip.Height());
  cairo_fill(cr);
  cairo_restore(cr);
}

} // namespace vcl::gtk
