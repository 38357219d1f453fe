#include "pictures.h"

#include <cmath>

namespace resgen {

namespace {

constexpr int Width = 220, Height = 38;
constexpr int StripLeft = 7, StripTop = 4, StripWidth = 206, StripHeight = 11;
constexpr double StripePeriod = 20; // the pattern moves one period per loop

// Diagonal amber bands, shifted right by `shift` pixels.
Shape Bands(double shift) {
  return [=](double x, double y) {
    const double u = x + y - shift;
    return u - std::floor(u / StripePeriod) * StripePeriod < StripePeriod / 2;
  };
}

Canvas DrawState(const Font& font, int step) {
  Canvas c(Width, Height);
  c.SetCoverageSteps(16); // few enough colours for one 256-colour table
  c.Fill(Rectangle(0, 0, Width, Height), Hex(0xFFFFFF));

  // The track: a rounded light-brown rim just outside the moving strip.
  c.Fill(RoundedRectangle(StripLeft - 1, StripTop - 1, StripLeft + StripWidth + 1,
                          StripTop + StripHeight + 1, 6.5),
         Hex(0xC8965E));
  const Shape inside =
      RoundedRectangle(StripLeft, StripTop, StripLeft + StripWidth, StripTop + StripHeight, 5.5);
  c.Fill(inside, Hex(0xF4A73A));
  c.Fill(Intersection(inside, Bands(step * StripePeriod / LoadingFrameCount)), Hex(0xFDDA92));
  // Glass: light over the top rows, a touch of shade at the bottom.
  c.Fill(Intersection(inside, Rectangle(0, StripTop, Width, StripTop + 4)),
         VerticalGradient(StripTop, Hex(0xFFFFFF), StripTop + 4, Hex(0xFFFFFF)), 0.3);
  c.Fill(
      Intersection(inside, Rectangle(0, StripTop + StripHeight - 2, Width, StripTop + StripHeight)),
      Hex(0x9A5A10), 0.18);

  const RenderedText caption = font.Render("正在加载，请稍候…", 12);
  const int left = (Width - caption.Ink.Width) / 2;
  const int top = 19 + (Height - 19 - caption.Ink.Height) / 2;
  c.FillMask(caption.Ink, left, top, Hex(0x8A5A2E));
  return c;
}

GifFrameImage Crop(const Canvas& c, int left, int top, int width, int height) {
  GifFrameImage frame{left, top, width, height, {}};
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x)
      frame.Pixels.push_back(c.Pixel(x, y));
  return frame;
}

} // namespace

std::vector<GifFrameImage> LoadingFrames(const Font& font) {
  std::vector<GifFrameImage> frames;
  frames.push_back(Crop(DrawState(font, 0), 0, 0, Width, Height));
  for (int step = 1; step < LoadingFrameCount; ++step)
    frames.push_back(Crop(DrawState(font, step), StripLeft, StripTop, StripWidth, StripHeight));
  return frames;
}

} // namespace resgen
