// Builds GIF files byte by byte, for what an encoder never writes (chosen LZW
// codes, unusual blocks, damaged data), and says why the decoder rejects one.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace graphics_test {

using Bytes = std::vector<std::uint8_t>;

// The opaque colour 0xAARRGGBB that entry `index` of a HandGif colour table
// holds; every entry differs.
std::uint32_t HandColour(int index);

// LZW codes packed as the format stores them: least significant bit first,
// each code as wide as the decoder's table then needs (one bit wider than the
// minimum code size after a clear code, a bit more each time the next entry
// no longer fits, at most 12 bits).
Bytes PackCodes(int minCodeSize, const std::vector<int>& codes);

// Data split into sub-blocks of at most 255 bytes, ended by an empty one.
Bytes SubBlocks(const Bytes& data);

// Why DecodeGif rejects `file`: its message after "Invalid GIF image: ", or
// "decoded" when it does not.
std::wstring WhyRejected(const Bytes& file);

// A GIF file written block by block; Finish() adds the trailer.
class HandGif {
public:
  // A global table of 2^colourBits entries HandColour(0..); 0: none.
  HandGif(int width, int height, int colourBits, std::string_view signature = "GIF89a");

  HandGif& Control(int delayCs, int disposal, int transparent = -1);
  // An extension block: its label, then each of `subBlocks` as one sub-block.
  HandGif& Extension(std::uint8_t label, std::initializer_list<Bytes> subBlocks);
  // A frame whose data is the packed `codes`; with `localColourBits` its own
  // table of 2^bits entries HandColour(0..).
  HandGif& Frame(int left, int top, int width, int height, int minCodeSize,
                 const std::vector<int>& codes, int localColourBits = 0);
  HandGif& Raw(const Bytes& bytes);

  Bytes Finish() const; // with the trailer

private:
  Bytes bytes_;
};

} // namespace graphics_test
