/*
 * Encodes a TestGif with giflib into bytes in memory. EncodeGif writes the screen, the optional
 * loop count and then the frames in order, each through PutFrame, while MakeMap turns colour lists
 * into giflib tables. CheckGif is given the result of the encoder calls made here, with a name for
 * the step. VariedIndices supplies repeatable pixel data.
 */
#include "test_gifs.h"

#include "gif_writer.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace graphics_test {

namespace {

using resgen::CheckGif;
using ColourMap = resgen::GifColourMap;

ColourMap MakeMap(const std::vector<std::uint32_t>& colours) {
  if (colours.empty())
    return nullptr;
  // giflib takes only powers of two: 5 colours get a table of 8, the last three black.
  int size = 2;
  while (size < static_cast<int>(colours.size()))
    size *= 2;
  std::vector<GifColorType> entries(size, GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < colours.size(); ++i)
    entries[i] = {static_cast<GifByteType>(colours[i] >> 16),
                  static_cast<GifByteType>(colours[i] >> 8), static_cast<GifByteType>(colours[i])};
  return ColourMap(GifMakeMapObject(size, entries.data()));
}

void PutFrame(GifFileType* gif, const TestFrame& f) {
  if (f.ControlBlock) {
    // Disposal 1 with a transparent index packs to 1 << 2 | 1 = 5. The delay goes low byte first.
    // The block applies to the image that follows, so it is written before the descriptor.
    const GifByteType control[4] = {
        static_cast<GifByteType>((f.Disposal & 7) << 2 | (f.Transparent >= 0 ? 1 : 0)),
        static_cast<GifByteType>(f.DelayCs & 0xFF), static_cast<GifByteType>(f.DelayCs >> 8),
        static_cast<GifByteType>(f.Transparent >= 0 ? f.Transparent : 0)};
    CheckGif(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control), "control block");
  }
  const ColourMap local = MakeMap(f.LocalColours);
  CheckGif(EGifPutImageDesc(gif, f.Left, f.Top, f.Width, f.Height, f.Interlaced, local.get()),
           "image descriptor");
  std::vector<int> rowOrder;
  if (f.Interlaced) {
    // giflib writes lines in the order given, so the passes are laid out here: 10 rows go 0 8, 4,
    // 2 6, 1 3 5 7 9.
    for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
      for (int y = start; y < f.Height; y += step)
        rowOrder.push_back(y);
  } else {
    for (int y = 0; y < f.Height; ++y)
      rowOrder.push_back(y);
  }
  for (int y : rowOrder) {
    // EGifPutLine takes a pointer to mutable pixels, hence the copy.
    std::vector<GifPixelType> row(f.Indices.begin() + y * f.Width,
                                  f.Indices.begin() + (y + 1) * f.Width);
    CheckGif(EGifPutLine(gif, row.data(), f.Width), "line");
  }
}

} // namespace

std::vector<std::uint8_t> EncodeGif(const TestGif& description) {
  return resgen::WriteGif([&](GifFileType* gif) {
    const ColourMap global = MakeMap(description.GlobalColours);
    CheckGif(EGifPutScreenDesc(gif, description.Width, description.Height, 8, 0, global.get()),
             "screen");
    if (description.LoopCount >= 0)
      resgen::PutGifLoopCount(gif, description.LoopCount);
    for (const TestFrame& frame : description.Frames)
      PutFrame(gif, frame);
  });
}

std::vector<std::uint8_t> VariedIndices(int count, int colours) {
  std::vector<std::uint8_t> indices;
  std::uint32_t state = 12345;
  std::uint8_t current = 0;
  for (int i = 0; i < count; ++i) {
    state = state * 1664525u + 1013904223u;
    // The top four bits are below 6 in 6 of 16 values; otherwise the last index repeats, which
    // makes the runs. `colours` must be 1 to 256 for the index to fit a byte.
    if (state >> 28 < 6)
      current = static_cast<std::uint8_t>((state >> 8) % colours);
    indices.push_back(current);
  }
  return indices;
}

} // namespace graphics_test
