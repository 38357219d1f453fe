/*
 * Checks what vcl::DecodeGif returns for whole files: screen size, frames, colours, control-block
 * values and loop count. Several tests take the picture from TwoFrameGif, change one property,
 * turn it into bytes with EncodeGif and read it back through Decode. TinyGif spells out a file
 * byte by byte instead, so that the malformed cases can alter a byte at a known offset. Bad input
 * has to end in vcl::EInvalidGraphic, and the tests first decode the undamaged file so that a
 * rejection can be put down to the damage.
 */
#include "test_gifs.h"
#include "vcl/graphics/gif.h"
#include "vcl/sysutils.h"

#include <gtest/gtest.h>

namespace {

using graphics_test::EncodeGif;
using graphics_test::TestFrame;
using graphics_test::TestGif;
using vcl::Bounds;

// Decoded pixels carry alpha in the top byte, whereas the colour tables given to TestGif are plain
// 0xRRGGBB; an opaque entry gains 0xFF on the way.
constexpr std::uint32_t Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF;

vcl::GifData Decode(const std::vector<std::uint8_t>& bytes) {
  return vcl::DecodeGif(bytes);
}

// The two frames differ in place, size, delay, disposal and colour table, so a value read for the
// wrong frame cannot pass unnoticed. Tests change their own copy; a new frame size needs as many
// indices as width times height.
TestGif TwoFrameGif() {
  TestGif gif{.Width = 4, .Height = 3, .GlobalColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}};
  gif.LoopCount = 0;
  gif.Frames.push_back({.Width = 4,
                        .Height = 3,
                        .Indices = {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 1, 1},
                        .DelayCs = 7,
                        .Disposal = 1});
  gif.Frames.push_back({.Left = 1,
                        .Top = 1,
                        .Width = 2,
                        .Height = 2,
                        .Indices = {0, 1, 1, 0},
                        .DelayCs = 250,
                        .Disposal = 3,
                        .Transparent = 0,
                        .LocalColours = {0x000000, 0x663300}});
  return gif;
}

TEST(DecodeGif, ReadsScreenFramesColoursAndControlBlocks) {
  const vcl::GifData gif = Decode(EncodeGif(TwoFrameGif()));
  EXPECT_EQ(gif.Width, 4);
  EXPECT_EQ(gif.Height, 3);
  EXPECT_EQ(gif.LoopCount, 0);
  ASSERT_EQ(gif.Frames.size(), 2u);

  const vcl::GifFrame& first = gif.Frames[0];
  EXPECT_EQ(first.Bounds, Bounds(0, 0, 4, 3));
  EXPECT_EQ(first.Pixels, (std::vector<std::uint32_t>{Red, Green, Blue, White, White, Blue, Green,
                                                      Red, Red, Red, Green, Green}));
  EXPECT_EQ(first.DelayCs, 7);
  EXPECT_EQ(first.Disposal, 1);

  const vcl::GifFrame& second = gif.Frames[1]; // local colours; index 0 transparent
  EXPECT_EQ(second.Bounds, Bounds(1, 1, 2, 2));
  EXPECT_EQ(second.Pixels, (std::vector<std::uint32_t>{0, 0xFF663300, 0xFF663300, 0}));
  EXPECT_EQ(second.DelayCs, 250);
  EXPECT_EQ(second.Disposal, 3);
}

TEST(DecodeGif, ReadsTheLoopCountOrItsAbsence) {
  // -1 stands for a file without a loop count and must stay distinct from a stored 0. 65535 fills
  // both bytes of the field.
  for (int loops : {-1, 0, 1, 5, 65535}) {
    TestGif picture = TwoFrameGif();
    picture.LoopCount = loops;
    EXPECT_EQ(Decode(EncodeGif(picture)).LoopCount, loops);
  }
}

TEST(DecodeGif, FrameWithoutControlBlockHasNoDelayAndNoDisposal) {
  TestGif picture = TwoFrameGif();
  // Transparent = 0 stays set in the picture, but without the block it has no effect: pixel 0 is
  // local colour 0x000000 made opaque, not the word 0.
  picture.Frames[1].ControlBlock = false;
  // The frame is copied because the decoded GifData is a temporary; a reference to its element
  // would dangle after this line.
  const vcl::GifFrame frame = Decode(EncodeGif(picture)).Frames[1];
  EXPECT_EQ(frame.DelayCs, 0);
  EXPECT_EQ(frame.Disposal, 0);
  EXPECT_EQ(frame.Pixels[0], 0xFF000000u) << "without a control block nothing is transparent";
}

TEST(DecodeGif, InterlacedFramesComeOutInDisplayOrder) {
  // Eleven rows reach all four interlace passes; each row is coloured by its number.
  TestGif picture{.Width = 2, .Height = 11};
  for (int i = 0; i < 16; ++i)
    picture.GlobalColours.push_back(static_cast<std::uint32_t>(i));
  // Interlaced rows are stored as 0, 8, 4, 2, 6, 10, 1, 3, 5, 7, 9. A decoder that kept that order
  // would show the colour of row 8 in row 1.
  TestFrame frame{.Width = 2, .Height = 11, .Interlaced = true};
  for (int y = 0; y < 11; ++y)
    frame.Indices.insert(frame.Indices.end(), {static_cast<std::uint8_t>(y), 15});
  picture.Frames.push_back(frame);
  const vcl::GifFrame decoded = Decode(EncodeGif(picture)).Frames[0];
  for (int y = 0; y < 11; ++y) {
    // Entry i of the table is the colour i, so the blue byte names the row a pixel came from: row
    // 10 must start with 0xFF00000A. The constant 15 beside it reveals a shift by one column.
    EXPECT_EQ(decoded.Pixels[2 * y], 0xFF000000u | y) << "row " << y;
    EXPECT_EQ(decoded.Pixels[2 * y + 1], 0xFF00000Fu) << "row " << y;
  }
}

TEST(DecodeGif, ScreenOfZeroSizeTakesTheExtentOfItsFrames) {
  TestGif picture = TwoFrameGif();
  picture.Width = picture.Height = 0;
  // At its old width of 4 the first frame would set the extent alone. Now the width has to come
  // from the second frame, 1 + 2 = 3.
  picture.Frames[0].Width = 2; // frames now reach (2, 3) and (3, 3)
  // Keeps the index count equal to the new 2 x 3 size.
  picture.Frames[0].Indices.resize(6);
  const vcl::GifData gif = Decode(EncodeGif(picture));
  EXPECT_EQ(gif.Width, 3);
  EXPECT_EQ(gif.Height, 3);
}

// The smallest GIF: one 1 x 1 frame whose single pixel is index 0.
std::vector<std::uint8_t> TinyGif(bool withGlobalTable) {
  // The layout fixes the offsets that tests patch: signature 0 to 5, width 6 and 7, height 8 and
  // 9. Flags 0x80 announce a table of two colours.
  std::vector<std::uint8_t> bytes = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0};
  if (withGlobalTable)
    bytes.insert(bytes.end(), {0x80, 0, 0, 0x11, 0x22, 0x33, 0xFF, 0xFF, 0xFF});
  else
    bytes.insert(bytes.end(), {0x00, 0, 0});
  // The data bytes 0x44 0x01 hold three-bit codes from the lowest bit up: 100 is 4 (clear), 000 is
  // pixel 0 and 101 is 5 (end).
  bytes.insert(bytes.end(), {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x00, // image descriptor
                             2, 2, 0x44, 0x01, 0,                // clear, 0, end
                             0x3B});
  return bytes;
}

TEST(DecodeGif, RejectsMalformedFilesWithAClearError) {
  ASSERT_EQ(Decode(TinyGif(true)).Frames.at(0).Pixels, std::vector<std::uint32_t>{0xFF112233});
  std::vector<std::uint8_t> noFrames = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B};
  std::vector<std::uint8_t> hugeScreen = TinyGif(true);
  // Bytes 6 and 7 are the width, low byte first: 0x9C41 is 40001.
  hugeScreen[6] = 0x41; // 40001 pixels wide
  hugeScreen[7] = 0x9C;
  std::vector<std::uint8_t> badCodeSize = TinyGif(true);
  // 13 bytes of screen, 6 of table and 10 of image descriptor come first, so byte 29 is the LZW
  // code size.
  badCodeSize[29] = 13;

  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"not a GIF", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0, 0, 0}},
      {"signature only", {'G', 'I', 'F', '8', '9', 'a'}},
      {"no frames", noFrames},
      {"no colour table anywhere", TinyGif(false)},
      {"screen wider than 32768", hugeScreen},
      {"LZW code size out of range", badCodeSize},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Decode(c.bytes);
      ADD_FAILURE() << "decoded";
    } catch (const vcl::EInvalidGraphic& e) {
      // Searching backwards from position 0 can match only at the start, so this asks for a
      // prefix.
      EXPECT_EQ(e.Message().rfind(L"Invalid GIF image: ", 0), 0u);
      // The prefix has 19 characters, so at least two more must follow it.
      EXPECT_GT(e.Message().size(), 20u) << "says what is wrong";
    }
  }
}

TEST(DecodeGif, EveryTruncationIsRejectedWithoutReadingPastTheEnd) {
  const std::vector<std::uint8_t> file = EncodeGif(TwoFrameGif());
  // Without this check, a file that never decodes would pass the whole loop.
  ASSERT_NO_THROW(Decode(file));
  // The last round drops a single byte, so even a file whose frames are complete is refused when
  // its end is missing.
  for (std::size_t size = 0; size < file.size(); ++size) {
    // Each cut gets a vector of its own, so reading past the end leaves that vector instead of
    // quietly finding the rest of the file.
    const std::vector<std::uint8_t> cut(file.begin(), file.begin() + size);
    EXPECT_THROW(Decode(cut), vcl::EInvalidGraphic) << "cut to " << size << " bytes";
  }
}

} // namespace
