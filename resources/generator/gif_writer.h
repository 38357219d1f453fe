// Writing a GIF file into memory with giflib's encoder: opened on a byte
// vector, closed however the writing ends, its colour maps owned. Shared
// with the graphics tests, whose files giflib writes as a check of the
// program's own decoder that does not share its code.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace resgen {

struct GifMapDeleter {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using GifColourMap = std::unique_ptr<ColorMapObject, GifMapDeleter>;

inline void CheckGif(int result, const char* what) {
  if (result != GIF_OK)
    throw std::runtime_error(std::string("GIF encoder: ") + what + " failed");
}

// The NETSCAPE2.0 block: how often the animation runs (0: for ever).
inline void PutGifLoopCount(GifFileType* gif, int loopCount) {
  const GifByteType loops[3] = {1, static_cast<GifByteType>(loopCount & 0xFF),
                                static_cast<GifByteType>(loopCount >> 8)};
  CheckGif(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), "application block");
  CheckGif(EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0"), "application name");
  CheckGif(EGifPutExtensionBlock(gif, 3, loops), "loop count");
  CheckGif(EGifPutExtensionTrailer(gif), "application block end");
}

// The bytes of a GIF89a file whose blocks write(gif) puts, from the screen
// descriptor on.
template <class Write> std::vector<std::uint8_t> WriteGif(Write write) {
  std::vector<std::uint8_t> out;
  const OutputFunc toVector = [](GifFileType* gif, const GifByteType* data, int length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    bytes->insert(bytes->end(), data, data + length);
    return length;
  };
  int error = 0;
  GifFileType* gif = EGifOpen(&out, toVector, &error);
  if (gif == nullptr)
    throw std::runtime_error("GIF encoder: cannot start");
  try {
    EGifSetGifVersion(gif, true);
    write(gif);
  } catch (...) {
    EGifCloseFile(gif, &error);
    throw;
  }
  if (EGifCloseFile(gif, &error) != GIF_OK)
    throw std::runtime_error("GIF encoder: finishing the file failed");
  return out;
}

} // namespace resgen
