#include "pixbufs.h"

namespace vcl::gtk {

GObjectRef<GdkPixbuf> PixbufFromPixmap(const Pixmap& pixmap) {
  if (pixmap.IsEmpty()) {
    return {};
  }
  auto pixbuf = GObjectRef<GdkPixbuf>::Take(
      gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, pixmap.Width(), pixmap.Height()));
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf.Get());
  int stride = gdk_pixbuf_get_rowstride(pixbuf.Get());
  for (int y = 0; y < pixmap.Height(); ++y) {
    const std::uint32_t* source = pixmap.Row(y);
    guchar* out = pixels + y * stride;
    for (int x = 0; x < pixmap.Width(); ++x, out += 4) {
      std::uint32_t p = source[x];
      unsigned a = p >> 24;
      // Premultiplied to straight alpha.
      auto channel = [a](unsigned c) -> guchar { return a == 0 ? 0 : (c * 255 + a / 2) / a; };
      out[0] = channel((p >> 16) & 0xFF);
      out[1] = channel((p >> 8) & 0xFF);
      out[2] = channel(p & 0xFF);
      out[3] = static_cast<guchar>(a);
    }
  }
  return pixbuf;
}

GObjectRef<GdkPixbuf> PixbufFromFileBytes(std::span<const std::uint8_t> bytes) {
  auto loader = GObjectRef<GdkPixbufLoader>::Take(gdk_pixbuf_loader_new());
  bool written = gdk_pixbuf_loader_write(loader.Get(), bytes.data(), bytes.size(), nullptr);
  bool closed = gdk_pixbuf_loader_close(loader.Get(), nullptr);
  if (!written || !closed) {
    return {};
  }
  return GObjectRef<GdkPixbuf>::Share(gdk_pixbuf_loader_get_pixbuf(loader.Get()));
}

} // namespace vcl::gtk
