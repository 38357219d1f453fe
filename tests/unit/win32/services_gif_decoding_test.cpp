// GIF decoding as built for Windows: the program's loading animation comes
// back as its ten frames, and data that is no GIF picture is an invalid graphic.
#include "services_support.h"
#include "vcl/graphics/gif.h"
#include "vcl/sysutils.h"

#include <gtest/gtest.h>

using namespace services_test;

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(GifDecodingOnWindows, DecodesTheLoadingAnimationAndRejectsBadData) {
  const Bytes animation = ReadBytes(SourceFile("resources/loading.gif"));
  const vcl::GifData gif = vcl::DecodeGif(animation);
  EXPECT_EQ(gif.Width, 220);
  EXPECT_EQ(gif.Height, 38);
  EXPECT_EQ(gif.LoopCount, 0);
  ASSERT_EQ(gif.Frames.size(), 10u);
  for (std::size_t i = 0; i < gif.Frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    EXPECT_EQ(gif.Frames[i].Bounds,
              i == 0 ? vcl::Bounds(0, 0, 220, 38) : vcl::Bounds(7, 4, 206, 11));
    EXPECT_EQ(gif.Frames[i].DelayCs, 10);
    EXPECT_EQ(gif.Frames[i].Disposal, 1);
  }

  Bytes notGif = animation;
  notGif[0] = 'X'; // no longer "GIF89a"
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {{"no data", {}},
               {"not a GIF", notGif},
               {"cut inside the first frame", Bytes(animation.begin(), animation.begin() + 900)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(vcl::DecodeGif(c.bytes), vcl::EInvalidGraphic);
  }
}

} // namespace
