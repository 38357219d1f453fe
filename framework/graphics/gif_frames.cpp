// What a GIF looks like over time: frames composed onto the logical screen,
// and how long each stays.
#include "vcl/graphics/gif.h"

#include "pixel_math.h"
#include "vcl/sysutils.h"

#include <algorithm>
#include <cstdint>

namespace vcl {

namespace {

constexpr std::uint64_t MaxCompositeBytes = 512ull << 20;

// Disposal methods 0, 1 and the undefined 4..7 leave the frame in place.
enum Disposal { RestoreBackground = 2, RestorePrevious = 3 };

struct Area {
  int Left, Top, Right, Bottom;
};

// The part of a frame's rectangle inside the screen.
Area OnScreen(const TRect& bounds, const Pixmap& screen) {
  return {std::max(bounds.Left, 0), std::max(bounds.Top, 0), std::min(bounds.Right, screen.Width()),
          std::min(bounds.Bottom, screen.Height())};
}

void DrawFrame(Pixmap& screen, const GifFrame& frame) {
  const Area a = OnScreen(frame.Bounds, screen);
  const auto frameWidth = static_cast<std::size_t>(frame.Bounds.Width());
  for (int y = a.Top; y < a.Bottom; ++y) {
    const std::uint32_t* src =
        frame.Pixels.data() + static_cast<std::size_t>(y - frame.Bounds.Top) * frameWidth;
    std::uint32_t* dst = screen.Row(y);
    for (int x = a.Left; x < a.Right; ++x)
      dst[x] = pixel::SourceOver(dst[x], Premultiply(src[x - frame.Bounds.Left]));
  }
}

void Clear(Pixmap& screen, const TRect& bounds) {
  const Area a = OnScreen(bounds, screen);
  if (a.Right <= a.Left)
    return;
  for (int y = a.Top; y < a.Bottom; ++y)
    std::fill(screen.Row(y) + a.Left, screen.Row(y) + a.Right, 0u);
}

void CheckFrame(const GifFrame& frame, std::size_t index) {
  const TRect& b = frame.Bounds;
  const bool sane = b.Right >= b.Left && b.Bottom >= b.Top &&
                    frame.Pixels.size() == static_cast<std::size_t>(b.Width()) * b.Height();
  if (!sane)
    throw EInvalidGraphic(L"Invalid GIF image: frame " + std::to_wstring(index + 1) +
                          L" does not match its rectangle");
}

} // namespace

void SettleLogicalScreen(GifData& gif) {
  if (gif.Width <= 0 || gif.Height <= 0) { // some encoders leave the screen size out
    for (const GifFrame& frame : gif.Frames) {
      gif.Width = std::max(gif.Width, frame.Bounds.Right);
      gif.Height = std::max(gif.Height, frame.Bounds.Bottom);
    }
    if (gif.Width <= 0 || gif.Height <= 0)
      throw EInvalidGraphic(L"Invalid GIF image: the picture is empty");
  }
  if (gif.Width > MaxPictureSide || gif.Height > MaxPictureSide)
    throw EInvalidGraphic(L"Invalid GIF image: the picture is too large");
}

std::vector<Pixmap> CompositeGifFrames(const GifData& gif) {
  const std::uint64_t bytes = static_cast<std::uint64_t>(std::max(gif.Width, 0)) *
                              std::max(gif.Height, 0) * 4 * gif.Frames.size();
  if (bytes > MaxCompositeBytes)
    throw EInvalidGraphic(L"The GIF animation is too large to show");

  std::vector<Pixmap> pictures;
  pictures.reserve(gif.Frames.size());
  Pixmap screen(std::max(gif.Width, 0), std::max(gif.Height, 0));
  for (std::size_t i = 0; i < gif.Frames.size(); ++i) {
    const GifFrame& frame = gif.Frames[i];
    CheckFrame(frame, i);
    Pixmap before;
    if (frame.Disposal == RestorePrevious)
      before = screen;
    DrawFrame(screen, frame);
    pictures.push_back(screen);
    if (frame.Disposal == RestoreBackground)
      Clear(screen, frame.Bounds);
    else if (frame.Disposal == RestorePrevious)
      screen = std::move(before);
  }
  return pictures;
}

int GifFrameDurationMs(int delayCs, int animationSpeed) {
  const int delay = std::clamp(delayCs == 0 ? 10 : delayCs, 3, 1000);
  const int speed = std::clamp(animationSpeed, 0, 1000);
  if (speed == 0)
    return 0; // a stopped animation: the caller keeps the current frame
  return delay * 12 * 100 / speed;
}

} // namespace vcl
