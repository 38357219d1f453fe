// The backend's GIF decoding, which keeps the last picture it decoded: every
// picture still comes back as its own.
#include "backend.h"
#include "backend_window_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace backend_testing;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The loading animation with its first frame's delay changed.
Bytes WithFirstDelay(Bytes gif, std::uint8_t delay) {
  const std::uint8_t controlBlock[] = {0x21, 0xF9, 0x04};
  auto found =
      std::search(gif.begin(), gif.end(), std::begin(controlBlock), std::end(controlBlock));
  EXPECT_NE(found, gif.end());
  found[4] = delay; // after the block's size and its flags: the delay's low byte
  found[5] = 0;
  return gif;
}

TEST(BackendGif, EachPictureDecodedInTurnComesBackAsItself) {
  const Bytes animation = FileBytes(SourceFile("resources/loading.gif"));
  const Bytes slower = WithFirstDelay(animation, 20);
  struct Case {
    const char* what;
    const Bytes& bytes;
    int firstDelay;
  } cases[] = {{"the animation", animation, 10},
               {"the same again", animation, 10},
               {"another picture after it", slower, 20},
               {"the first one again", animation, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vcl::GifData gif = vcl::backend::TheBackend().DecodeGif(c.bytes);
    ASSERT_EQ(gif.Frames.size(), 10u);
    EXPECT_EQ(gif.Frames[0].DelayCs, c.firstDelay);
    EXPECT_EQ(gif.Frames[1].DelayCs, 10);
  }
  // Bad data after a good picture is still bad data.
  EXPECT_THROW(vcl::backend::TheBackend().DecodeGif(Bytes{}), vcl::EInvalidGraphic);
  Bytes notGif = animation;
  notGif[0] = 'X'; // no longer "GIF89a"
  vcl::backend::TheBackend().DecodeGif(animation);
  EXPECT_THROW(vcl::backend::TheBackend().DecodeGif(notGif), vcl::EInvalidGraphic);
}

} // namespace
