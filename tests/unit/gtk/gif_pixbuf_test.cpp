// gdk-pixbuf's GIF frames, handed to the model, must show exactly what the
// framework's own decoder shows, with the same timing.
#include "gif_pixbuf.h"
#include "test_gifs.h"
#include "vcl/sysutils.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

using graphics_test::EncodeGif;
using graphics_test::TestFrame;
using graphics_test::TestGif;

// VARNELO_SOURCE_DIR is joined to the path at compile time, so it has to be a string literal. A
// file that cannot be opened yields an empty vector, not an error. The buffer iterator keeps bytes
// that look like whitespace, which istream_iterator would skip.
std::vector<std::uint8_t> LoadingAnimation() {
  std::ifstream in(VARNELO_SOURCE_DIR "/resources/loading.gif", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Pictures are compared after compositing, so the two decoders may store their frames differently
// as long as the result looks the same.
void ExpectSameAnimation(const std::vector<std::uint8_t>& bytes) {
  const vcl::GifData expected = vcl::DecodeGif(bytes);
  const vcl::GifData actual = vcl::gtk::DecodeGifWithPixbuf(bytes);
  EXPECT_EQ(actual.Width, expected.Width);
  EXPECT_EQ(actual.Height, expected.Height);
  EXPECT_EQ(actual.LoopCount, expected.LoopCount);
  // The loops index both lists with the same i, so unequal counts must stop here. ASSERT leaves
  // this helper, not the test that called it.
  ASSERT_EQ(actual.Frames.size(), expected.Frames.size());
  for (std::size_t i = 0; i < actual.Frames.size(); ++i) {
    EXPECT_EQ(actual.Frames[i].DelayCs, expected.Frames[i].DelayCs) << "frame " << i;
  }
  const auto expectedPictures = vcl::CompositeGifFrames(expected);
  const auto actualPictures = vcl::CompositeGifFrames(actual);
  ASSERT_EQ(actualPictures.size(), expectedPictures.size());
  for (std::size_t i = 0; i < actualPictures.size(); ++i) {
    // Comparing inside EXPECT_TRUE reports the frame number without printing the contents of two
    // pictures.
    EXPECT_TRUE(actualPictures[i] == expectedPictures[i]) << "frame " << i << " differs";
  }
}

TEST(GifPixbuf, LoadingAnimationShowsTheSameFramesAsTheModelsDecoder) {
  const auto bytes = LoadingAnimation();
  ASSERT_FALSE(bytes.empty());
  ExpectSameAnimation(bytes);
  const vcl::GifData gif = vcl::gtk::DecodeGifWithPixbuf(bytes);
  // A fixed count catches the case where both decoders agree on the wrong number of frames.
  EXPECT_EQ(gif.Frames.size(), 10u);
  EXPECT_EQ(gif.LoopCount, 0);
}

// Frames that leave holes: transparency, each disposal method, partial frames,
// a local colour table, interlacing, a frame without control block.
TEST(GifPixbuf, TransparencyAndDisposalComposeAsInTheModel) {
  const std::vector<std::uint32_t> colours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
  // In GIF, 0 leaves the disposal unspecified, 1 keeps the frame, 2 clears its area to the
  // background and 3 brings back what was there before.
  for (int disposal : {0, 1, 2, 3}) {
    SCOPED_TRACE("disposal of the middle frame: " + std::to_string(disposal));
    TestGif gif{.Width = 4, .Height = 4, .GlobalColours = colours, .LoopCount = 3};
    gif.Frames.push_back({.Width = 4,
                          .Height = 4,
                          .Indices = std::vector<std::uint8_t>(16, 1),
                          .DelayCs = 0,
                          .Disposal = 1});
    // Index 3 is transparent here, so the frame draws red on one diagonal of its 2x2 area and the
    // green beneath shows through on the other.
    gif.Frames.push_back({.Left = 1,
                          .Top = 1,
                          .Width = 2,
                          .Height = 2,
                          .Indices = {0, 3, 3, 0},
                          .DelayCs = 7,
                          .Disposal = disposal,
                          .Transparent = 3});
    // This frame covers columns 2 and 3, the middle one covered 1 and 2. Column 1 therefore shows
    // what the disposal left behind, and so does column 2 where this frame is transparent.
    gif.Frames.push_back({.Left = 2,
                          .Top = 0,
                          .Width = 2,
                          .Height = 4,
                          .Indices = {0, 1, 1, 0, 0, 1, 1, 0},
                          .DelayCs = 250,
                          .Transparent = 1,
                          .LocalColours = {0x663300, 0x000000},
                          .Interlaced = true});
    // Without a control block the frame has no delay, disposal or transparency of its own, and
    // must not take over those of the frame before it.
    gif.Frames.push_back({.Width = 1, .Height = 1, .Indices = {2}, .ControlBlock = false});
    ExpectSameAnimation(EncodeGif(gif));
  }
}

TEST(GifPixbuf, SingleFrameWithoutLoopBlock) {
  TestGif gif{.Width = 3, .Height = 2, .GlobalColours = {0x102030, 0x405060}};
  gif.Frames.push_back({.Width = 3, .Height = 2, .Indices = {0, 1, 0, 1, 0, 1}, .DelayCs = 4});
  ExpectSameAnimation(EncodeGif(gif));
}

TEST(GifPixbuf, RejectsWhatIsNotAWholeGif) {
  const auto whole = LoadingAnimation();
  const struct {
    const char* name;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"empty", {}},
      {"not a GIF", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0, 0}},
      {"no frames", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}},
      {"cut in the header", {whole.begin(), whole.begin() + 20}},
      {"cut in the first frame", {whole.begin(), whole.begin() + whole.size() / 3}},
      {"unknown block", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x99}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A file cut short has to throw as well, not return the frames read so far.
    EXPECT_THROW(vcl::gtk::DecodeGifWithPixbuf(c.bytes), vcl::EInvalidGraphic);
  }
}

} // namespace
