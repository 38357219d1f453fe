#include "screen.h"
#include "gobject_ref.h"

#include <gtk/gtk.h>

#include <cmath>
#include <memory>

namespace vcl::gtk {
namespace {

GdkMonitor* PrimaryMonitor() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  return monitor != nullptr ? monitor : gdk_display_get_monitor(display, 0);
}

struct FontDescriptionRelease {
  void operator()(PangoFontDescription* description) const {
    pango_font_description_free(description);
  }
};
struct FontMetricsRelease {
  void operator()(PangoFontMetrics* metrics) const { pango_font_metrics_unref(metrics); }
};

TRect ToRect(const GdkRectangle& r) {
  return Bounds(r.x, r.y, r.width, r.height);
}

} // namespace

// The program declares no resolution of its own, and a desktop with larger
// text or a high-resolution screen treats it as Windows treats such a
// program: it sees 96 pixels per inch, the desktop's scale factor (GDK's)
// enlarges the whole window, pictures and all, and the web engine follows the
// desktop's text size inside the page by itself. The desktop's font resolution
// is not the screen's: laying the form out by it would enlarge positions and
// sizes but not the pictures drawn there.
int ScreenPixelsPerInch() {
  return 96;
}

int TextHeight(const TFont& font) {
  auto context = GObjectRef<PangoContext>::Take(
      pango_font_map_create_context(pango_cairo_font_map_get_default()));
  std::unique_ptr<PangoFontDescription, FontDescriptionRelease> description(
      pango_font_description_new());
  pango_font_description_set_family(description.get(), ToUtf8(font.Name).c_str());
  // A negative height is the character (em) height in pixels.
  pango_font_description_set_absolute_size(description.get(), std::abs(font.Height) * PANGO_SCALE);
  std::unique_ptr<PangoFontMetrics, FontMetricsRelease> metrics(
      pango_context_get_metrics(context.Get(), description.get(), nullptr));
  return PANGO_PIXELS(pango_font_metrics_get_ascent(metrics.get()) +
                      pango_font_metrics_get_descent(metrics.get()));
}

TRect ScreenRect() {
  GdkRectangle area{};
  if (GdkMonitor* monitor = PrimaryMonitor()) {
    gdk_monitor_get_geometry(monitor, &area);
  }
  return ToRect(area);
}

} // namespace vcl::gtk
