// GIF decoding through WIC: the program's loading animation, and small files
// that show colour tables, transparency, control blocks and bad data.
#include "services_support.h"
#include "vcl/sysutils.h"
#include "wic_gif_decoder.h"

#include <objbase.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using vcl::Bounds;
using vcl::GifData;
using vcl::win32::DecodeGifWithWic;
using Bytes = std::vector<std::uint8_t>;

// WIC is a COM component: each test initialises COM on its thread.
class GifWithWic : public ::testing::Test {
protected:
  GifWithWic() { initialised_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }
  ~GifWithWic() override {
    if (initialised_)
      CoUninitialize();
  }

private:
  bool initialised_ = false;
};

void Append(Bytes& bytes, std::initializer_list<int> values) {
  for (int v : values)
    bytes.push_back(static_cast<std::uint8_t>(v));
}

// Image data for indices 0..3 with LZW code size 2, a clear code before every
// two pixels so that every code stays 3 bits wide.
void AppendPixels(Bytes& bytes, const Bytes& indices) {
  Bytes codes;
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (i % 2 == 0)
      codes.push_back(4); // clear
    codes.push_back(indices[i]);
  }
  codes.push_back(5); // end of information
  Bytes packed;
  unsigned bits = 0, count = 0;
  for (std::uint8_t code : codes) {
    bits |= unsigned{code} << count;
    for (count += 3; count >= 8; count -= 8, bits >>= 8)
      packed.push_back(static_cast<std::uint8_t>(bits));
  }
  if (count > 0)
    packed.push_back(static_cast<std::uint8_t>(bits));
  bytes.push_back(2);
  bytes.push_back(static_cast<std::uint8_t>(packed.size())); // one sub-block
  bytes.insert(bytes.end(), packed.begin(), packed.end());
  bytes.push_back(0);
}

// A 4 x 3 screen with four global colours (red, green, blue, white) and two
// frames. The second has its own two colours (black, 0x663300), index 0
// transparent and a pixel beyond its table.
Bytes TwoFrameGif(int loopCount) {
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a'};
  Append(gif, {4, 0, 3, 0, 0x81, 0, 0});
  Append(gif, {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  if (loopCount >= 0) {
    Append(gif, {0x21, 0xFF, 11});
    for (char c : std::string("NETSCAPE2.0"))
      gif.push_back(static_cast<std::uint8_t>(c));
    Append(gif, {3, 1, loopCount & 0xFF, loopCount >> 8, 0});
  }
  Append(gif, {0x21, 0xF9, 4, 1 << 2, 7, 0, 0, 0}); // keep in place, 7 hundredths
  Append(gif, {0x2C, 0, 0, 0, 0, 4, 0, 3, 0, 0});
  AppendPixels(gif, {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 1, 1});
  Append(gif, {0x21, 0xF9, 4, 3 << 2 | 1, 250, 0, 0, 0}); // restore, 250, index 0 transparent
  Append(gif, {0x2C, 1, 0, 1, 0, 2, 0, 2, 0, 0x80});
  Append(gif, {0, 0, 0, 0x66, 0x33, 0});
  AppendPixels(gif, {0, 1, 1, 3});
  gif.push_back(0x3B);
  return gif;
}

constexpr std::uint32_t Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF,
                        Brown = 0xFF663300;

TEST_F(GifWithWic, ReadsFramesColoursTransparencyAndControlBlocks) {
  const GifData gif = DecodeGifWithWic(TwoFrameGif(-1));
  EXPECT_EQ(gif.Width, 4);
  EXPECT_EQ(gif.Height, 3);
  EXPECT_EQ(gif.LoopCount, -1) << "no NETSCAPE2.0 block";
  ASSERT_EQ(gif.Frames.size(), 2u);

  EXPECT_EQ(gif.Frames[0].Bounds, Bounds(0, 0, 4, 3));
  EXPECT_EQ(gif.Frames[0].Pixels, (std::vector<std::uint32_t>{Red, Green, Blue, White, White, Blue,
                                                              Green, Red, Red, Red, Green, Green}));
  EXPECT_EQ(gif.Frames[0].DelayCs, 7);
  EXPECT_EQ(gif.Frames[0].Disposal, 1);

  EXPECT_EQ(gif.Frames[1].Bounds, Bounds(1, 1, 2, 2));
  EXPECT_EQ(gif.Frames[1].Pixels, (std::vector<std::uint32_t>{0, Brown, Brown, 0}))
      << "the transparent index and an index beyond the table are 0";
  EXPECT_EQ(gif.Frames[1].DelayCs, 250);
  EXPECT_EQ(gif.Frames[1].Disposal, 3);

  for (int loops : {0, 3, 65535})
    EXPECT_EQ(DecodeGifWithWic(TwoFrameGif(loops)).LoopCount, loops);
}

TEST_F(GifWithWic, TheLoadingAnimationHasItsTenFramesAndEndlessLoop) {
  const Bytes file = services_test::ReadBytes(services_test::SourceFile("resources/loading.gif"));
  ASSERT_FALSE(file.empty());
  const GifData gif = DecodeGifWithWic(file);
  EXPECT_EQ(gif.Width, 220);
  EXPECT_EQ(gif.Height, 38);
  EXPECT_EQ(gif.LoopCount, 0);
  ASSERT_EQ(gif.Frames.size(), 10u);
  for (std::size_t i = 0; i < gif.Frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    const vcl::GifFrame& frame = gif.Frames[i];
    EXPECT_EQ(frame.Bounds, i == 0 ? Bounds(0, 0, 220, 38) : Bounds(7, 4, 206, 11));
    EXPECT_EQ(frame.DelayCs, 10);
    EXPECT_EQ(frame.Disposal, 1);
    EXPECT_TRUE(std::all_of(frame.Pixels.begin(), frame.Pixels.end(), [](std::uint32_t p) {
      return p >> 24 == 0xFF;
    })) << "no transparency";
    if (i > 0) {
      EXPECT_NE(frame.Pixels, gif.Frames[i - 1].Pixels) << "the animation moves";
    }
  }
  EXPECT_EQ(gif.Frames[0].Pixels[0], White) << "the page's white behind the animation";
}

TEST_F(GifWithWic, BadDataIsAnInvalidGraphic) {
  const Bytes good = TwoFrameGif(0);
  Bytes noColours = good;
  noColours[10] = 0; // no global table, and the second frame's local one kept
  noColours.erase(noColours.begin() + 13, noColours.begin() + 25);
  const struct {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"a PNG signature", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0, 0, 0}},
      {"signature only", {'G', 'I', 'F', '8', '9', 'a'}},
      {"no frames", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B}},
      {"first frame without any colour table", noColours},
      {"cut inside the first frame's pixels", Bytes(good.begin(), good.begin() + 66)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(DecodeGifWithWic(c.bytes), vcl::EInvalidGraphic);
  }
}

} // namespace
