// The LZW image data of GIF frames: pictures from an independent encoder
// (giflib's) compared pixel for pixel, and hand-made code streams for what
// encoders rarely write.
#include "hand_gifs.h"
#include "test_gifs.h"
#include "vcl/graphics/gif.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace graphics_test;

// An index outside the table is expected as 0, the transparent pixel, so callers pass the number
// of table entries and not of LZW literals.
std::vector<std::uint32_t> Colours(const std::vector<std::uint8_t>& indices, int tableSize) {
  std::vector<std::uint32_t> colours;
  for (std::uint8_t index : indices)
    colours.push_back(index < tableSize ? HandColour(index) : 0u);
  return colours;
}

// Compares without printing thousands of pixels.
void ExpectSamePixels(const std::vector<std::uint32_t>& actual,
                      const std::vector<std::uint32_t>& expected) {
  // Equal sizes come first so that the loop stays inside both vectors. A failed ASSERT leaves only
  // this helper; the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    ASSERT_EQ(actual[i], expected[i]) << "pixel " << i;
}

TEST(GifLzw, PicturesFromAnEncoderComeBackPixelForPixel) {
  // The code size equals the colour bits except for two colours, where it is 2 because GIF allows
  // no smaller one. The 300 x 300 pictures give 90000 pixels, enough to fill the 4096 entries.
  const struct {
    const char* name;
    int colourBits;
    int width, height;
    bool interlaced;
    int codeSize; // what the encoder writes for this table
  } cases[] = {
      {"2 colours", 1, 61, 47, false, 2},
      {"4 colours", 2, 61, 47, false, 2},
      {"8 colours", 3, 61, 47, false, 3},
      {"16 colours", 4, 61, 47, false, 4},
      {"32 colours", 5, 61, 47, false, 5},
      {"64 colours", 6, 61, 47, false, 6},
      {"128 colours", 7, 61, 47, false, 7},
      {"256 colours, 300 x 300: the table fills up again and again", 8, 300, 300, false, 8},
      {"256 colours, 300 x 300, interlaced", 8, 300, 300, true, 8},
      {"2 colours, 300 x 300: codes widen to 12 bits", 1, 300, 300, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int tableSize = 1 << c.colourBits;
    TestGif picture{.Width = c.width, .Height = c.height};
    for (int i = 0; i < tableSize; ++i)
      picture.GlobalColours.push_back(HandColour(i) & 0xFFFFFF);
    const std::vector<std::uint8_t> indices = VariedIndices(c.width * c.height, tableSize);
    // Without a control block the image descriptor directly follows the table, which the offset
    // checked below depends on: for two colours the code size is at 13 + 6 + 10 = 29.
    picture.Frames.push_back({.Width = c.width,
                              .Height = c.height,
                              .Indices = indices,
                              .ControlBlock = false,
                              .Interlaced = c.interlaced});
    const Bytes file = EncodeGif(picture);
    // After the screen, its table and the image descriptor.
    ASSERT_EQ(file.at(13 + 3 * tableSize + 10), c.codeSize);

    const vcl::GifData gif = vcl::DecodeGif(file);
    ASSERT_EQ(gif.Frames.size(), 1u);
    ExpectSamePixels(gif.Frames[0].Pixels, Colours(indices, tableSize));
  }
}

// Code 6 itself makes entry 7, which moves the next free entry to 8 and the width from 3 to 4
// bits, just in time for code 8. The pixels are 1, 2, then 1 2, then 1 2 1: seven in all.
TEST(GifLzw, ACodeForTheEntryBeingMadeIsThePreviousStringAndItsFirstIndex) {
  // 1, 2, then 6 ("1 2"); then 8, the entry that code makes: "1 2" and 1.
  const Bytes file = HandGif(7, 1, 2).Frame(0, 0, 7, 1, 2, {4, 1, 2, 6, 8, 5}).Finish();
  ExpectSamePixels(vcl::DecodeGif(file).Frames.at(0).Pixels, Colours({1, 2, 1, 2, 1, 2, 1}, 4));
}

TEST(GifLzw, AFullTableKeepsItsEntriesAndTwelveBitCodes) {
  // With no clear code, each literal after the first adds the entry
  // "previous literal, this literal": the 4091st literal makes the last one,
  // 4095. Later codes stay 12 bits wide and add nothing.
  std::vector<int> codes{4};
  std::vector<std::uint8_t> expected;
  // The values stay below 4, so each is a literal code, and they vary enough that a wrong entry is
  // likely to show.
  auto literal = [](int i) { return (i * 7 / 3 + i / 5) % 4; };
  // 4093 literals are two more than it takes to fill the table, so i = 4091 and 4092 are already
  // read with a full one. A decoder that started over or moved to 13 bits would lose its place
  // here.
  for (int i = 0; i < 4093; ++i) {
    codes.push_back(literal(i));
    expected.push_back(static_cast<std::uint8_t>(literal(i)));
  }
  // Both codes name entries made long before: 4095 stands for literals 4089 and 4090, and 4000 for
  // literals 3994 and 3995.
  codes.insert(codes.end(), {4095, 4000, 5});
  // Entry k was made by literal k - 5.
  for (int entry : {4095, 4000})
    expected.insert(expected.end(), {static_cast<std::uint8_t>(literal(entry - 6)),
                                     static_cast<std::uint8_t>(literal(entry - 5))});
  // 4093 literals and two strings of two make 4097 pixels.
  const int width = static_cast<int>(expected.size());
  const Bytes file = HandGif(width, 1, 2).Frame(0, 0, width, 1, 2, codes).Finish();
  ExpectSamePixels(vcl::DecodeGif(file).Frames.at(0).Pixels, Colours(expected, 4));
}

TEST(GifLzw, UnusualButValidStreamsDecode) {
  // In the case of the cut string, 6 means "1 2" but one pixel is left, so only the 1 is used. In
  // the last case the table has two colours while the code size still allows indices up to 3, so 3
  // and 2 come out transparent and 1 keeps its colour.
  const struct {
    const char* name;
    int colourBits; // of the global table
    std::vector<int> codes;
    std::vector<std::uint8_t> indices;
  } cases[] = {
      {"no clear code first", 2, {1, 2, 5}, {1, 2}},
      {"no end code after the last pixel", 2, {4, 1, 2}, {1, 2}},
      {"clear codes between pixels", 2, {4, 1, 4, 2, 4, 3, 5}, {1, 2, 3}},
      {"a string longer than the pixels left is cut", 2, {4, 1, 2, 6}, {1, 2, 1}},
      {"bad codes after the last pixel are ignored", 2, {4, 1, 7, 7}, {1}},
      {"indices beyond the colour table are transparent", 1, {4, 3, 1, 2, 5}, {3, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The frame is exactly as wide as the expected list, so decoding is complete at its last index
    // and whatever codes follow must have no effect.
    const int width = static_cast<int>(c.indices.size());
    const Bytes file = HandGif(width, 1, c.colourBits).Frame(0, 0, width, 1, 2, c.codes).Finish();
    ExpectSamePixels(vcl::DecodeGif(file).Frames.at(0).Pixels,
                     Colours(c.indices, 1 << c.colourBits));
  }
}

TEST(GifLzw, BadImageDataIsRejectedSayingWhichFrame) {
  auto oneFrame = [](int width, int codeSize, const std::vector<int>& codes) {
    return HandGif(width, 1, 2).Frame(0, 0, width, 1, codeSize, codes).Finish();
  };
  // After 4 and 1 the next free entry is 6, so 6 would still be valid and 7 is not. Right after a
  // clear there is no previous string to extend, so there even 6 is bad. The widths leave pixels
  // to fill when the bad code comes, since codes after the last pixel are ignored. The streams for
  // sizes 1 and 9 use the matching clear and end codes, 2 and 3 or 512 and 513, so that only the
  // size itself is wrong.
  const struct {
    const char* name;
    Bytes file;
    std::wstring message;
  } cases[] = {
      {"a code beyond the next free entry", oneFrame(3, 2, {4, 1, 7}), L"bad LZW code in frame 1"},
      {"a table code right after a clear code", oneFrame(3, 2, {4, 6, 5}),
       L"bad LZW code in frame 1"},
      {"the end code before the last pixel", oneFrame(2, 2, {4, 1, 5}),
       L"the image data of frame 1 ends early"},
      {"the data ends before the last pixel", oneFrame(2, 2, {4, 1}),
       L"the image data of frame 1 ends early"},
      {"code size 1", oneFrame(1, 1, {2, 1, 3}), L"bad LZW code size in frame 1"},
      {"code size 9", oneFrame(1, 9, {512, 1, 513}), L"bad LZW code size in frame 1"},
      {"a bad code in the second frame",
       HandGif(3, 1, 2)
           .Frame(0, 0, 3, 1, 2, {4, 1, 2, 3, 5})
           .Frame(0, 0, 3, 1, 2, {4, 1, 7})
           .Finish(),
       L"bad LZW code in frame 2"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WhyRejected(c.file), c.message) << c.name;
}

} // namespace
