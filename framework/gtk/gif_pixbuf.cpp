#include "gif_pixbuf.h"
#include "gobject_ref.h"
#include "vcl/sysutils.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace vcl::gtk {
namespace {

// A frame's picture over the whole logical screen, straight 0xAARRGGBB.
std::vector<std::uint32_t> ScreenPixels(GdkPixbuf* pixbuf, int width, int height) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0);
  int channels = gdk_pixbuf_get_n_channels(pixbuf);
  bool alpha = gdk_pixbuf_get_has_alpha(pixbuf);
  int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guchar* data = gdk_pixbuf_read_pixels(pixbuf);
  int rows = std::min(height, gdk_pixbuf_get_height(pixbuf));
  int columns = std::min(width, gdk_pixbuf_get_width(pixbuf));
  for (int y = 0; y < rows; ++y) {
    const guchar* in = data + static_cast<std::size_t>(y) * stride;
    std::uint32_t* out = &pixels[static_cast<std::size_t>(y) * width];
    for (int x = 0; x < columns; ++x, in += channels) {
      std::uint32_t a = alpha ? in[3] : 0xFF;
      // A transparent pixel is 0, whatever colour it carries.
      out[x] = a == 0 ? 0 : (a << 24) | (in[0] << 16) | (in[1] << 8) | in[2];
    }
  }
  return pixels;
}

// gdk-pixbuf's animation clock is a GTimeVal, which GLib has deprecated.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS
void Advance(GTimeVal& time, int milliseconds) {
  time.tv_usec += static_cast<glong>(milliseconds) * 1000;
  time.tv_sec += time.tv_usec / G_USEC_PER_SEC;
  time.tv_usec %= G_USEC_PER_SEC;
}
G_GNUC_END_IGNORE_DEPRECATIONS

} // namespace

GifData DecodeGifWithPixbuf(std::span<const std::uint8_t> bytes) {
  GifData gif = ScanGifBlocks(bytes);

  auto loader = GObjectRef<GdkPixbufLoader>::Take(gdk_pixbuf_loader_new_with_type("gif", nullptr));
  if (!loader) {
    throw EInvalidGraphic(L"gdk-pixbuf cannot read GIF pictures");
  }
  bool written = gdk_pixbuf_loader_write(loader.Get(), bytes.data(), bytes.size(), nullptr);
  bool closed = gdk_pixbuf_loader_close(loader.Get(), nullptr);
  GdkPixbufAnimation* animation = gdk_pixbuf_loader_get_animation(loader.Get());
  if (!written || !closed || animation == nullptr) {
    throw EInvalidGraphic(L"The GIF picture cannot be decoded");
  }
  gif.Width = gdk_pixbuf_animation_get_width(animation);
  gif.Height = gdk_pixbuf_animation_get_height(animation);

  // The iterator composes each frame over what the earlier ones left; stepping
  // the clock by each frame's own delay visits every frame once.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GTimeVal clock{0, 0};
  auto iterator =
      GObjectRef<GdkPixbufAnimationIter>::Take(gdk_pixbuf_animation_get_iter(animation, &clock));
  for (std::size_t i = 0; i < gif.Frames.size(); ++i) {
    GifFrame& frame = gif.Frames[i];
    GdkPixbuf* picture = gdk_pixbuf_animation_iter_get_pixbuf(iterator.Get());
    if (picture == nullptr) {
      throw EInvalidGraphic(L"The GIF picture cannot be decoded");
    }
    frame.Bounds = Bounds(0, 0, gif.Width, gif.Height);
    frame.Pixels = ScreenPixels(picture, gif.Width, gif.Height);
    frame.Disposal = 2; // the next frame is again a whole picture
    int delay = gdk_pixbuf_animation_iter_get_delay_time(iterator.Get());
    if (delay < 0) {
      gif.Frames.resize(i + 1); // gdk-pixbuf read no more frames than these
      break;
    }
    Advance(clock, delay);
    gdk_pixbuf_animation_iter_advance(iterator.Get(), &clock);
  }
  G_GNUC_END_IGNORE_DEPRECATIONS
  return gif;
}

} // namespace vcl::gtk
