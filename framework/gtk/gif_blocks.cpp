/*
 * Walks a GIF file block by block and records what each frame's headers say, stepping over the
 * compressed pixels. Everything is read through one Reader whose position only moves forward and
 * which checks each read, so a file cut off inside a block ends in EInvalidGraphic. Delay and
 * disposal arrive in an extension ahead of their image, so the scan holds them until the next
 * image block takes them.
 */
#include "gif_pixbuf.h"
#include "vcl/sysutils.h"

#include <cstring>

namespace vcl::gtk {
namespace {

class Reader {
public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint8_t Byte() {
    Need(1);
    return bytes_[at_++];
  }
  // Low byte first, in two statements so that the reads keep their order: 0x40 0x01 gives 320.
  int Word() {
    int low = Byte();
    return low | (Byte() << 8);
  }
  std::span<const std::uint8_t> Take(std::size_t count) {
    Need(count);
    auto part = bytes_.subspan(at_, count);
    at_ += count;
    return part;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }
  // The zero length that ends the chain is consumed too, leaving the reader at the next block.
  void SkipSubBlocks() {
    while (std::uint8_t size = Byte()) {
      Take(size);
    }
  }
  void SkipColourTable(std::uint8_t packed) {
    if (packed & 0x80) {
      // The low three bits n mean 2^(n+1) entries of three bytes: n = 7 skips 768.
      Take(3u << ((packed & 0x07) + 1));
    }
  }

private:
  void Need(std::size_t count) const {
    // at_ never passes the size, so this subtraction cannot wrap, as at_ + count could.
    if (bytes_.size() - at_ < count) {
      throw EInvalidGraphic(L"The GIF picture is cut short");
    }
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

} // namespace

GifData ScanGifBlocks(std::span<const std::uint8_t> bytes) {
  Reader in(bytes);
  auto signature = in.Take(6);
  if (std::memcmp(signature.data(), "GIF87a", 6) != 0 &&
      std::memcmp(signature.data(), "GIF89a", 6) != 0) {
    throw EInvalidGraphic(L"Not a GIF picture");
  }
  GifData gif;
  gif.Width = in.Word();
  gif.Height = in.Word();
  std::uint8_t packed = in.Byte();
  in.Take(2); // background index, aspect ratio
  in.SkipColourTable(packed);

  int delay = 0;
  int disposal = 0;
  for (;;) {
    // Without a frame, the end of the data falls through to Byte(), which throws.
    if (in.AtEnd() && !gif.Frames.empty()) {
      return gif; // a file without its trailer
    }
    switch (in.Byte()) {
    case 0x21: { // extension
      std::uint8_t label = in.Byte();
      if (label == 0xF9) { // graphic control
        auto block = in.Take(in.Byte());
        if (block.size() >= 3) {
          // Bits 2 to 4: 0x09 gives disposal 2.
          disposal = (block[0] >> 2) & 0x07;
          delay = block[1] | (block[2] << 8);
        }
        in.SkipSubBlocks();
      } else if (label == 0xFF) { // application
        auto id = in.Take(in.Byte());
        bool netscape = id.size() == 11 && (std::memcmp(id.data(), "NETSCAPE2.0", 11) == 0 ||
                                            std::memcmp(id.data(), "ANIMEXTS1.0", 11) == 0);
        while (std::uint8_t size = in.Byte()) {
          auto data = in.Take(size);
          if (netscape && size >= 3 && data[0] == 1) {
            gif.LoopCount = data[1] | (data[2] << 8);
          }
        }
      } else {
        in.SkipSubBlocks();
      }
      break;
    }
    case 0x2C: { // image
      GifFrame frame;
      int left = in.Word();
      int top = in.Word();
      int width = in.Word();
      int height = in.Word();
      frame.Bounds = Bounds(left, top, width, height);
      in.SkipColourTable(in.Byte());
      in.Byte(); // LZW minimum code size
      in.SkipSubBlocks();
      frame.DelayCs = delay;
      frame.Disposal = disposal;
      gif.Frames.push_back(std::move(frame));
      // The values serve one image; a next one without its own control block gets zeros.
      delay = 0;
      disposal = 0;
      break;
    }
    case 0x3B: // trailer
      if (gif.Frames.empty()) {
        throw EInvalidGraphic(L"The GIF picture has no frames");
      }
      return gif;
    default:
      throw EInvalidGraphic(L"The GIF picture has an unknown block");
    }
  }
}

} // namespace vcl::gtk
