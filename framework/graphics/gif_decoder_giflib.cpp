// GIF decoding on giflib. Other backends may decode with their platform's
// codec; they produce the same GifData, so compositing and timing are shared.
#include "vcl/graphics/gif.h"

#include "vcl/sysutils.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace vcl {

namespace {

[[noreturn]] void Fail(const String& why) {
  throw EInvalidGraphic(L"Invalid GIF image: " + why);
}

String LibraryMessage(int errorCode) {
  const char* text = GifErrorString(errorCode);
  if (text == nullptr)
    return L"error " + std::to_wstring(errorCode);
  String message(text, text + std::strlen(text)); // giflib's messages are ASCII
  if (!message.empty() && message.back() == L'.')
    message.pop_back();
  return message;
}

struct MemorySource {
  std::span<const std::uint8_t> Bytes;
  std::size_t Position = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int length) {
  auto* source = static_cast<MemorySource*>(gif->UserData);
  if (length <= 0)
    return 0;
  const std::size_t count =
      std::min(static_cast<std::size_t>(length), source->Bytes.size() - source->Position);
  if (count == 0)
    return 0;
  std::memcpy(buffer, source->Bytes.data() + source->Position, count);
  source->Position += count;
  return static_cast<int>(count);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

bool IsLoopBlock(const ExtensionBlock& block) {
  return block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
         (std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 ||
          std::memcmp(block.Bytes, "ANIMEXTS1.0", 11) == 0);
}

// The loop count follows the application block in a sub-block {1, lo, hi}.
int LoopCountIn(const ExtensionBlock* blocks, int count) {
  for (int i = 0; i + 1 < count; ++i) {
    const ExtensionBlock& data = blocks[i + 1];
    if (IsLoopBlock(blocks[i]) && data.Function == CONTINUE_EXT_FUNC_CODE && data.ByteCount >= 3 &&
        data.Bytes[0] == 1)
      return data.Bytes[1] | data.Bytes[2] << 8;
  }
  return -1;
}

int FindLoopCount(const GifFileType& gif) {
  for (int i = 0; i < gif.ImageCount; ++i) {
    const SavedImage& image = gif.SavedImages[i];
    if (int loops = LoopCountIn(image.ExtensionBlocks, image.ExtensionBlockCount); loops >= 0)
      return loops;
  }
  return LoopCountIn(gif.ExtensionBlocks, gif.ExtensionBlockCount);
}

GifFrame DecodeFrame(GifFileType& gif, int index) {
  const SavedImage& image = gif.SavedImages[index];
  const GifImageDesc& desc = image.ImageDesc;
  const ColorMapObject* colours = desc.ColorMap != nullptr ? desc.ColorMap : gif.SColorMap;
  if (colours == nullptr)
    Fail(L"frame " + std::to_wstring(index + 1) + L" has no colour table");
  const std::size_t count = static_cast<std::size_t>(desc.Width) * desc.Height;
  if (desc.Width < 0 || desc.Height < 0 || (count > 0 && image.RasterBits == nullptr))
    Fail(L"frame " + std::to_wstring(index + 1) + L" has no pixels");

  // A missing or malformed control block leaves the defaults giflib filled in.
  GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
  if (DGifSavedExtensionToGCB(&gif, index, &control) != GIF_OK)
    control = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};

  // Pixel values beyond the colour table are shown as transparent.
  std::array<std::uint32_t, 256> table{};
  const int colourCount = std::min(colours->ColorCount, 256);
  for (int i = 0; i < colourCount; ++i) {
    const GifColorType& c = colours->Colors[i];
    table[i] = 0xFF000000u | std::uint32_t{c.Red} << 16 | c.Green << 8 | c.Blue;
  }
  if (control.TransparentColor >= 0 && control.TransparentColor < 256)
    table[control.TransparentColor] = 0;

  GifFrame frame;
  frame.Bounds = Bounds(desc.Left, desc.Top, desc.Width, desc.Height);
  frame.DelayCs = control.DelayTime;
  frame.Disposal = control.DisposalMode;
  // giflib stores interlaced frames' rows already in display order.
  frame.Pixels.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    frame.Pixels[i] = table[image.RasterBits[i]];
  return frame;
}

} // namespace

GifData DecodeGif(std::span<const std::uint8_t> bytes) {
  MemorySource source{bytes};
  int error = 0;
  GifHandle gif(DGifOpen(&source, ReadFromMemory, &error));
  if (!gif)
    Fail(LibraryMessage(error));
  if (DGifSlurp(gif.get()) != GIF_OK)
    Fail(LibraryMessage(gif->Error));
  if (gif->ImageCount <= 0)
    Fail(L"the file has no frames");

  GifData data;
  data.LoopCount = FindLoopCount(*gif);
  for (int i = 0; i < gif->ImageCount; ++i)
    data.Frames.push_back(DecodeFrame(*gif, i));

  data.Width = gif->SWidth;
  data.Height = gif->SHeight;
  SettleLogicalScreen(data);
  return data;
}

} // namespace vcl
