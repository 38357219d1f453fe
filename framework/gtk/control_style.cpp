/*
 * Styles single widgets through CSS built from a font or a colour. Each styling call adds another
 * provider to the widget's own style context, so a text colour can be laid over the control style
 * without replacing it.
 */
#include "control_style.h"
#include "gobject_ref.h"

#include <cstdio>
#include <string>

namespace vcl::gtk {
namespace {

void AddCss(GtkWidget* widget, const std::string& css) {
  auto provider = GObjectRef<GtkCssProvider>::Take(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.Get(), css.c_str(), -1, nullptr);
  // The context takes its own reference, so the local one may go when this returns. The provider
  // reaches this widget only, not its children.
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget),
                                 GTK_STYLE_PROVIDER(provider.Get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

} // namespace

void ApplyControlStyle(GtkWidget* widget, const TFont& font) {
  std::string family = ToUtf8(font.Name);
  std::string quoted;
  for (char c : family) {
    // A quote or backslash in the name would end or escape the quoted CSS string.
    if (c != '"' && c != '\\') {
      quoted += c;
    }
  }
  // A negative height is the character height in pixels; a positive one the
  // cell height, of which the characters take about five sixths.
  int pixels = font.Height < 0 ? -font.Height : font.Height * 5 / 6;
  // Height -13 gives 13px; height 16 gives 80 / 6, also 13px.
  std::string css = "* { font-family: \"" + quoted + "\"; font-size: " + std::to_string(pixels) +
                    "px; }\n"
                    "entry { min-height: 0; padding-top: 0; padding-bottom: 0; }\n"
                    "button { min-height: 0; min-width: 0; padding: 0 4px; }\n"
                    "button:focus { outline-style: solid; outline-width: 2px;"
                    " outline-offset: -4px; outline-color: currentColor; }\n";
  AddCss(widget, css);
}

void ApplyTextColour(GtkWidget* widget, TColor rgb) {
  char css[64];
  // 0x000080FF comes out as #FF8000, since red is the lowest byte.
  std::snprintf(css, sizeof css, "* { color: #%02X%02X%02X; }\n", rgb & 0xFF, (rgb >> 8) & 0xFF,
                (rgb >> 16) & 0xFF);
  AddCss(widget, css);
}

GdkRGBA RgbaFor(TColor rgb) {
  return {(rgb & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, ((rgb >> 16) & 0xFF) / 255.0, 1.0};
}

} // namespace vcl::gtk
