// Walks loading.gif block by block, without a GIF library, and checks that it
// has exactly the structure the program's loading screen is built around.
#include "resource_files.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// Reads the file front to back; every read past the end fails the test.
class Walker {
public:
  explicit Walker(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}

  std::size_t Position() const { return position_; }
  bool AtEnd() const { return position_ == bytes_.size(); }

  std::uint8_t Byte() {
    if (position_ >= bytes_.size())
      throw std::out_of_range("read past the end at " + std::to_string(position_));
    return bytes_[position_++];
  }
  int U16() {
    const int low = Byte();
    return low | Byte() << 8;
  }
  std::string Text(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
      text.push_back(static_cast<char>(Byte()));
    return text;
  }
  // Data sub-blocks up to their terminator; returns how many bytes they held.
  std::size_t SkipSubBlocks() {
    std::size_t total = 0;
    for (std::uint8_t size = Byte(); size != 0; size = Byte()) {
      for (int i = 0; i < size; ++i)
        Byte();
      total += size;
    }
    return total;
  }

private:
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

struct ExpectedFrame {
  int left, top, width, height;
};

TEST(LoadingGif, HasExactlyTheExpectedBlocks) {
  Walker gif(resource_test::ReadResource("loading.gif"));

  EXPECT_EQ(gif.Text(6), "GIF89a");

  // Logical screen descriptor.
  EXPECT_EQ(gif.U16(), 220);
  EXPECT_EQ(gif.U16(), 38);
  const std::uint8_t screenFlags = gif.Byte();
  EXPECT_TRUE(screenFlags & 0x80) << "global colour table present";
  EXPECT_EQ((screenFlags >> 4) & 7, 7) << "8 bits of colour resolution";
  EXPECT_FALSE(screenFlags & 0x08) << "table not sorted";
  ASSERT_EQ(screenFlags & 7, 7) << "table of 2^(7+1) = 256 colours";
  const std::uint8_t background = gif.Byte();
  EXPECT_EQ(gif.Byte(), 0) << "no pixel aspect ratio";

  // Global colour table: 256 RGB triples. The background entry is white, like
  // the page the animation is shown on.
  std::vector<std::uint8_t> table;
  for (int i = 0; i < 256 * 3; ++i)
    table.push_back(gif.Byte());
  EXPECT_EQ(table[background * 3] & table[background * 3 + 1] & table[background * 3 + 2], 0xFF);

  // NETSCAPE2.0 application extension: loop forever.
  EXPECT_EQ(gif.Byte(), 0x21);
  EXPECT_EQ(gif.Byte(), 0xFF);
  EXPECT_EQ(gif.Byte(), 11);
  EXPECT_EQ(gif.Text(11), "NETSCAPE2.0");
  EXPECT_EQ(gif.Byte(), 3);
  EXPECT_EQ(gif.Byte(), 1) << "loop sub-block id";
  EXPECT_EQ(gif.U16(), 0) << "loop count 0: endless";
  EXPECT_EQ(gif.Byte(), 0) << "block terminator";

  std::vector<ExpectedFrame> frames = {{0, 0, 220, 38}};
  frames.resize(10, {7, 4, 206, 11});
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1) + " at byte " + std::to_string(gif.Position()));
    // Graphic control extension.
    ASSERT_EQ(gif.Byte(), 0x21);
    ASSERT_EQ(gif.Byte(), 0xF9);
    ASSERT_EQ(gif.Byte(), 4);
    const std::uint8_t control = gif.Byte();
    EXPECT_EQ(control >> 5, 0) << "reserved bits";
    EXPECT_EQ((control >> 2) & 7, 1) << "disposal: do not dispose";
    EXPECT_FALSE(control & 0x02) << "no user input";
    EXPECT_FALSE(control & 0x01) << "no transparent colour";
    EXPECT_EQ(gif.U16(), 10) << "delay in hundredths";
    EXPECT_EQ(gif.Byte(), 0) << "transparent index unused";
    EXPECT_EQ(gif.Byte(), 0) << "block terminator";

    // Image descriptor.
    ASSERT_EQ(gif.Byte(), 0x2C);
    EXPECT_EQ(gif.U16(), frames[i].left);
    EXPECT_EQ(gif.U16(), frames[i].top);
    EXPECT_EQ(gif.U16(), frames[i].width);
    EXPECT_EQ(gif.U16(), frames[i].height);
    EXPECT_EQ(gif.Byte(), 0) << "no local table, not interlaced";

    EXPECT_EQ(gif.Byte(), 8) << "LZW minimum code size for 256 colours";
    EXPECT_GT(gif.SkipSubBlocks(), 0u) << "image data";
  }

  EXPECT_EQ(gif.Byte(), 0x3B) << "trailer";
  EXPECT_TRUE(gif.AtEnd()) << "nothing after the trailer";
}

} // namespace
