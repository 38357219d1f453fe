/*
 * Writes GIF files as raw bytes and reports how the decoder answers them. The constructor writes
 * the signature, screen and global table, and each later call appends one piece to the same
 * buffer, so blocks stand in the file in call order and a control block has to be added before its
 * frame. Frame sends its codes through PackCodes and then SubBlocks. Values are written as given,
 * without checks, which lets tests produce invalid files.
 */
#include "hand_gifs.h"

#include "vcl/graphics/gif.h"
#include "vcl/sysutils.h"

#include <algorithm>

namespace graphics_test {

namespace {

// Low byte first, as GIF stores its words: 32769 becomes 0x01 0x80. Bits above the sixteenth are
// lost.
void PutWord(Bytes& bytes, int value) {
  bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
}

void PutTable(Bytes& bytes, int colourBits) {
  if (colourBits == 0)
    return;
  for (int i = 0; i < 1 << colourBits; ++i) {
    const std::uint32_t colour = HandColour(i);
    bytes.insert(bytes.end(),
                 {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                  static_cast<std::uint8_t>(colour)});
  }
}

// The flags byte's part for a table of 2^colourBits entries.
std::uint8_t TableFlags(int colourBits) {
  // The top bit says that a table follows and the low three bits hold its size less one, so 2
  // gives 0x81 for four entries. Valid for 0 to 8 bits.
  return colourBits > 0 ? static_cast<std::uint8_t>(0x80 | (colourBits - 1)) : 0;
}

} // namespace

std::uint32_t HandColour(int index) {
  // Red is the index itself, which makes the entries distinct; index 1 is 0xFF01FE5A. The index
  // must be 0 to 255.
  return 0xFF000000u | static_cast<std::uint32_t>(index) << 16 |
         static_cast<std::uint32_t>(255 - index) << 8 | 0x5A;
}

Bytes PackCodes(int minCodeSize, const std::vector<int>& codes) {
  const int clear = 1 << minCodeSize;
  int width = minCodeSize + 1;
  // The code after clear is the end code, so entries start at clear + 2, which is 6 for size 2.
  int next = clear + 2;
  // A stream that does not open with a clear code is packed as if it did.
  bool afterClear = true;
  Bytes packed;
  std::uint32_t bits = 0;
  int count = 0;
  for (int code : codes) {
    // The mask keeps a code too large for the current width from spilling into its neighbours. At
    // most 7 bits wait here, so 12 more fit easily.
    bits |= static_cast<std::uint32_t>(code & ((1 << width) - 1)) << count;
    for (count += width; count >= 8; count -= 8, bits >>= 8)
      packed.push_back(static_cast<std::uint8_t>(bits));
    if (code == clear) {
      width = minCodeSize + 1;
      next = clear + 2;
      afterClear = true;
    } else if (afterClear) {
      afterClear = false; // the first code after a clear makes no entry
    } else if (next < 4096) {
      // For size 2, `next` goes 6, 7, 8, and at 8 the codes widen from 3 to 4 bits. It stops at
      // 4096, with the width held at 12.
      ++next;
      if (next == 1 << width && width < 12)
        ++width;
    }
  }
  // The last partial byte is filled up with zero bits.
  if (count > 0)
    packed.push_back(static_cast<std::uint8_t>(bits));
  return packed;
}

Bytes SubBlocks(const Bytes& data) {
  Bytes blocks;
  // 256 bytes become blocks of 255 and 1; empty data leaves just the closing zero.
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t size = std::min<std::size_t>(255, data.size() - at);
    blocks.push_back(static_cast<std::uint8_t>(size));
    blocks.insert(blocks.end(), data.begin() + at, data.begin() + at + size);
  }
  blocks.push_back(0);
  return blocks;
}

std::wstring WhyRejected(const Bytes& file) {
  const std::wstring prefix = L"Invalid GIF image: ";
  try {
    vcl::DecodeGif(file);
    return L"decoded";
  } catch (const vcl::EInvalidGraphic& e) {
    const std::wstring message = e.Message();
    // A message without the prefix is returned whole, so the comparison shows it. Exceptions of
    // other types pass through to the test.
    return message.starts_with(prefix) ? message.substr(prefix.size()) : message;
  }
}

HandGif::HandGif(int width, int height, int colourBits, std::string_view signature)
    : bytes_(signature.begin(), signature.end()) {
  PutWord(bytes_, width);
  PutWord(bytes_, height);
  bytes_.insert(bytes_.end(), {TableFlags(colourBits), 0, 0});
  PutTable(bytes_, colourBits);
}

HandGif& HandGif::Control(int delayCs, int disposal, int transparent) {
  // Disposal sits above the two lowest bits and the transparency flag is bit 0: disposal 2 with a
  // transparent index gives 0x09. A negative index clears the flag and is written as 0.
  bytes_.insert(
      bytes_.end(),
      {0x21, 0xF9, 4, static_cast<std::uint8_t>(disposal << 2 | (transparent >= 0 ? 1 : 0))});
  PutWord(bytes_, delayCs);
  bytes_.insert(bytes_.end(), {static_cast<std::uint8_t>(std::max(transparent, 0)), 0});
  return *this;
}

HandGif& HandGif::Extension(std::uint8_t label, std::initializer_list<Bytes> subBlocks) {
  bytes_.insert(bytes_.end(), {0x21, label});
  for (const Bytes& block : subBlocks) {
    // The length is one byte, so a block may hold at most 255 bytes, and an empty one would end
    // the extension early.
    bytes_.push_back(static_cast<std::uint8_t>(block.size()));
    bytes_.insert(bytes_.end(), block.begin(), block.end());
  }
  bytes_.push_back(0);
  return *this;
}

HandGif& HandGif::Frame(int left, int top, int width, int height, int minCodeSize,
                        const std::vector<int>& codes, int localColourBits) {
  bytes_.push_back(0x2C);
  for (int value : {left, top, width, height})
    PutWord(bytes_, value);
  bytes_.push_back(TableFlags(localColourBits));
  PutTable(bytes_, localColourBits);
  bytes_.push_back(static_cast<std::uint8_t>(minCodeSize));
  return Raw(SubBlocks(PackCodes(minCodeSize, codes)));
}

HandGif& HandGif::Raw(const Bytes& bytes) {
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

Bytes HandGif::Finish() const {
  // The trailer goes onto a copy, so the builder can be extended and finished again.
  Bytes file = bytes_;
  file.push_back(0x3B);
  return file;
}

} // namespace graphics_test
