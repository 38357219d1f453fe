// The blocks of a GIF file around its frames: which are read, which are
// skipped, and how a damaged or oversized file is rejected.
#include "hand_gifs.h"
#include "test_gifs.h"
#include "vcl/graphics/gif.h"
#include "vcl/sysutils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace graphics_test;

// Chars become bytes one for one with no terminating zero, so the size of the result is the length
// the sub-block or file will have.
Bytes Text(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// `first` is taken by value, so the caller's bytes stay as they were and only the copy grows.
Bytes Joined(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// `gif` with one 1 x 1 frame of index 1 (a screen with four colours).
HandGif PixelFrame(HandGif gif) {
  // With a minimum code size of 2, code 4 clears the table, 1 is the pixel and 5 ends the data.
  // The builder comes in by value because chained calls return a reference to a temporary, which
  // the copy outlives.
  gif.Frame(0, 0, 1, 1, 2, {4, 1, 5});
  return gif;
}

TEST(GifBlocks, AControlBlockAppliesToTheNextFrameOnly) {
  TestGif picture{.Width = 2, .Height = 1, .GlobalColours = {0x112233, 0x445566}};
  const TestFrame transparentZero{
      .Width = 2, .Height = 1, .Indices = {0, 1}, .DelayCs = 30, .Disposal = 2, .Transparent = 0};
  // The copy keeps delay 30, disposal 2 and transparent index 0 in its fields, so the middle frame
  // differs from its neighbours only in lacking the block. Anything carried over from the first
  // frame's block would show there.
  TestFrame noBlock = transparentZero;
  noBlock.ControlBlock = false;
  picture.Frames = {transparentZero, noBlock, transparentZero};

  const vcl::GifData gif = vcl::DecodeGif(EncodeGif(picture));
  ASSERT_EQ(gif.Frames.size(), 3u);
  // Index 0 is transparent here and decodes to the whole word 0, not to its colour with zero
  // alpha; index 1 stays opaque.
  for (std::size_t i : {0u, 2u}) {
    EXPECT_EQ(gif.Frames[i].Pixels, (std::vector<std::uint32_t>{0, 0xFF445566})) << i;
    EXPECT_EQ(gif.Frames[i].DelayCs, 30) << i;
    EXPECT_EQ(gif.Frames[i].Disposal, 2) << i;
  }
  // The same index 0 is now opaque 0xFF112233, because transparency also ends with the frame its
  // block stood before.
  EXPECT_EQ(gif.Frames[1].Pixels, (std::vector<std::uint32_t>{0xFF112233, 0xFF445566}));
  EXPECT_EQ(gif.Frames[1].DelayCs, 0);
  EXPECT_EQ(gif.Frames[1].Disposal, 0);
}

TEST(GifBlocks, ExtensionsAreReadOrSkipped) {
  const Bytes netscape = Text("NETSCAPE2.0");
  // A loopCount of -1 means that the file gives none. The loop sub-block is {1, low byte, high
  // byte}, so {1, 7, 1} is 7 + 256 = 263. The XMP case carries {1, 9, 0}, which has the same
  // shape, so its -1 shows that the application's name decides. In the case with a comment in
  // between, Control(12, 2, 1) makes index 1 transparent, hence pixel 0. The short control block's
  // 0x05 would mean disposal 1 and a transparent index if it were read.
  const struct {
    const char* name;
    Bytes file;
    int loopCount, delayCs, disposal;
    std::uint32_t pixel;
  } cases[] = {
      {"a GIF87a file", PixelFrame(HandGif(1, 1, 2, "GIF87a")).Finish(), -1, 0, 0, HandColour(1)},
      {"a comment and a plain-text block are skipped",
       PixelFrame(HandGif(1, 1, 2)
                      .Extension(0xFE, {Text("made by hand")})
                      .Extension(0x01, {Bytes(12, 0), Text("text")}))
           .Finish(),
       -1, 0, 0, HandColour(1)},
      {"another application's block is skipped",
       PixelFrame(HandGif(1, 1, 2).Extension(0xFF, {Text("XMP DataXMP"), {1, 9, 0}})).Finish(), -1,
       0, 0, HandColour(1)},
      {"ANIMEXTS1.0 holds a loop count too",
       PixelFrame(HandGif(1, 1, 2).Extension(0xFF, {Text("ANIMEXTS1.0"), {1, 3, 0}})).Finish(), 3,
       0, 0, HandColour(1)},
      {"the loop count after another sub-block",
       PixelFrame(HandGif(1, 1, 2).Extension(0xFF, {netscape, {2, 0, 0, 0, 0}, {1, 7, 1}}))
           .Finish(),
       263, 0, 0, HandColour(1)},
      {"the first loop count stands",
       PixelFrame(HandGif(1, 1, 2).Extension(0xFF, {netscape, {1, 5, 0}}))
           .Extension(0xFF, {netscape, {1, 9, 0}})
           .Finish(),
       5, 0, 0, HandColour(1)},
      {"a loop count after the last frame",
       PixelFrame(HandGif(1, 1, 2)).Extension(0xFF, {netscape, {1, 4, 0}}).Finish(), 4, 0, 0,
       HandColour(1)},
      {"a comment between a control block and its frame",
       PixelFrame(HandGif(1, 1, 2).Control(12, 2, 1).Extension(0xFE, {Text("note")})).Finish(), -1,
       12, 2, 0},
      {"the later of two control blocks applies",
       PixelFrame(HandGif(1, 1, 2).Control(3, 1).Control(8, 3)).Finish(), -1, 8, 3, HandColour(1)},
      {"a control block shorter than four bytes is ignored",
       PixelFrame(HandGif(1, 1, 2).Extension(0xF9, {{0x05, 9}})).Finish(), -1, 0, 0, HandColour(1)},
      {"anything after the trailer is ignored",
       Joined(PixelFrame(HandGif(1, 1, 2)).Finish(), {0x99, 0x2C, 1}), -1, 0, 0, HandColour(1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const vcl::GifData gif = vcl::DecodeGif(c.file);
    EXPECT_EQ(gif.LoopCount, c.loopCount);
    // This has to stop the test, since the lines below index Frames[0].
    ASSERT_EQ(gif.Frames.size(), 1u);
    EXPECT_EQ(gif.Frames[0].DelayCs, c.delayCs);
    EXPECT_EQ(gif.Frames[0].Disposal, c.disposal);
    EXPECT_EQ(gif.Frames[0].Pixels, std::vector<std::uint32_t>{c.pixel});
  }
}

TEST(GifBlocks, DamagedOrOversizedFilesAreRejectedSayingWhy) {
  Bytes noTrailer = PixelFrame(HandGif(1, 1, 2)).Finish();
  // Finish() puts the trailer last, so dropping one byte leaves every block whole and only the
  // trailer missing.
  noTrailer.pop_back();
  HandGif unknownBlock = PixelFrame(HandGif(1, 1, 2));
  // Finish() works on a copy, so the builder can go on after it. The trailer's offset is where the
  // next raw block will land: 13 bytes of screen, 12 of table, 10 of descriptor, 1 of code size
  // and 4 of data make 40.
  const std::size_t unknownAt = unknownBlock.Finish().size() - 1;
  // Each file breaks one rule, and the exact message shows which check refused it. 32768 x 32768
  // pixels of four bytes are 4 GiB, well over 512 MiB, while 32768 x 3000 are 375 MiB, so that
  // frame passes the size check and fails only when its codes run out. The first two large frames
  // hold no codes at all, so their size must be reported before their data is read. Frames are
  // counted from 1 in the messages.
  const struct {
    const char* name;
    Bytes file;
    std::wstring message;
  } cases[] = {
      {"empty", {}, L"the file is empty"},
      {"another version", PixelFrame(HandGif(1, 1, 2, "GIF88a")).Finish(), L"not a GIF file"},
      {"cut inside the signature", Text("GIF8"), L"the file ends early"},
      {"no trailer after a whole frame", noTrailer, L"the file ends early"},
      {"an unknown block after the frame", unknownBlock.Raw({0x99}).Finish(),
       L"unknown block at byte " + std::to_wstring(unknownAt)},
      {"a frame wider than 32768 pixels", HandGif(1, 1, 2).Frame(0, 0, 32769, 1, 2, {}).Finish(),
       L"frame 1 is too large"},
      {"a frame that alone needs more than 512 MiB",
       HandGif(1, 1, 2).Frame(0, 0, 32768, 32768, 2, {}).Finish(), L"the frames are too large"},
      {"a large frame that holds three codes",
       HandGif(1, 1, 2).Frame(0, 0, 32768, 3000, 2, {4, 1, 5}).Finish(),
       L"the image data of frame 1 ends early"},
      {"no global table and a second frame without its own",
       HandGif(1, 1, 0).Frame(0, 0, 1, 1, 2, {4, 1, 5}, 2).Frame(0, 0, 1, 1, 2, {4, 1, 5}).Finish(),
       L"frame 2 has no colour table"},
  };
  // A file that decodes after all gives "decoded", which matches no message here and so fails with
  // the case's name.
  for (const auto& c : cases)
    EXPECT_EQ(WhyRejected(c.file), c.message) << c.name;
}

// Any damage to a file either still decodes to frames that fill their
// rectangles or is an invalid graphic: no other failure, no read outside it.
TEST(GifBlocks, EveryChangedByteDecodesOrIsRejected) {
  TestGif picture{.Width = 5, .Height = 4, .GlobalColours = {0x112233, 0x445566, 0x778899}};
  picture.LoopCount = 0;
  picture.Frames.push_back({.Width = 5, .Height = 4, .Indices = VariedIndices(20, 3)});
  // The second frame adds local colours, transparency and interlacing, so the changed bytes also
  // reach those paths. It ends at (4, 4), inside the 5 x 4 screen.
  picture.Frames.push_back({.Left = 1,
                            .Top = 1,
                            .Width = 3,
                            .Height = 3,
                            .Indices = VariedIndices(9, 2),
                            .Transparent = 1,
                            .LocalColours = {0xABCDEF, 0x123456},
                            .Interlaced = true});
  const Bytes file = EncodeGif(picture);
  for (std::size_t at = 0; at < file.size(); ++at) {
    // None of the masks is 0, so the byte really changes each time. On a flags byte 0x80 toggles
    // the presence of a colour table and 0x07 alters its size; 0xFF inverts any byte, turning a
    // block length of 2 into 253.
    for (std::uint8_t value : {0x01, 0x07, 0x80, 0xFE, 0xFF}) {
      // A fresh copy for each mask keeps the damage to a single byte, so the position and mask in
      // the failure text are enough to reproduce it.
      Bytes changed = file;
      changed[at] = static_cast<std::uint8_t>(changed[at] ^ value);
      try {
        for (const vcl::GifFrame& frame : vcl::DecodeGif(changed).Frames)
          ASSERT_EQ(frame.Pixels.size(),
                    static_cast<std::size_t>(frame.Bounds.Width()) * frame.Bounds.Height())
              << "byte " << at << " ^ " << int{value};
      } catch (const vcl::EInvalidGraphic&) {
      }
    }
  }
}

} // namespace
