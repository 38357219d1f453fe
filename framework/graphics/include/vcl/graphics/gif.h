// GIF pictures: decoding, composing animation frames and frame timing.
#pragma once

#include "vcl/graphics/pixmap.h"
#include "vcl/types.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vcl {

struct GifFrame {
  TRect Bounds{};                      // position and size within the logical screen
  std::vector<std::uint32_t> Pixels{}; // Bounds.Width()*Bounds.Height(), STRAIGHT 0xAARRGGBB;
                                       // the transparent index (and any index beyond the
                                       // colour table) is 0
  int DelayCs = 0;                     // stored delay in hundredths of a second
  int Disposal = 0;                    // disposal method as stored (0..3 are defined)
};

struct GifData {
  int Width = 0;
  int Height = 0;
  int LoopCount = -1; // as stored in the NETSCAPE2.0 block (0: endless); -1: no such block
  std::vector<GifFrame> Frames{};
};

// Decodes every frame of a GIF file (GIF87a or GIF89a). Local colour tables and
// interlaced frames are handled. A logical screen of zero size takes the extent
// of its frames. Throws EInvalidGraphic for a malformed or truncated file
// (the trailer included), a file without frames, a frame without a colour
// table, a screen or frame above 32768 pixels, or frames that together would
// need more than 512 MiB.
GifData DecodeGif(std::span<const std::uint8_t> bytes);

// The logical screen of decoded frames, as DecodeGif settles it once it has
// read them: a screen of zero size takes the extent of its frames. Throws EInvalidGraphic for a
// screen that is then still empty, or above MaxPictureSide.
void SettleLogicalScreen(GifData& gif);

// One whole logical-screen picture (premultiplied) per frame: each frame is
// drawn over what the previous ones left, after the previous frame's disposal
// was applied (0 and 1 leave it in place, 2 clears its rectangle to
// transparent, 3 restores the picture from before it was drawn; undefined
// methods leave it in place). Frame pixels outside the screen are dropped.
// Throws EInvalidGraphic when the frames would need more than 512 MiB.
std::vector<Pixmap> CompositeGifFrames(const GifData& gif);

// How long a frame stays on screen, in milliseconds. A stored delay of 0 counts
// as 10 hundredths; the delay is then held to 3..1000 hundredths and the speed
// to 0..1000, and the duration is delay * 12 * 100 / speed (integer division):
// a delay of 10 at speed 500 lasts 24 ms.
// Speed 0 returns 0, which means the animation does not advance.
int GifFrameDurationMs(int delayCs, int animationSpeed);

} // namespace vcl
