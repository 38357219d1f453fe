// An animation on a form on the screen: each frame reaches the window as soon
// as the model steps to it, and never over a child window that covers the
// picture, wherever that window has moved since the last frame.
#include "backend_window_support.h"
#include "test_form.h"

#include <gtest/gtest.h>

using namespace backend_testing;

namespace {

COLORREF AsColorRef(std::uint32_t pixel) {
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

TEST(Animation, FramesAreDrawnAtOnceAndNeverOverAWindowThatCoversThem) {
  TTestForm form(vcl::Application);
  vcl::TMemoryStream stream(FileBytes(SourceFile("resources/loading.gif")));
  vcl::TGIFImage animation;
  animation.LoadFromStream(stream);
  animation.SetAnimationSpeed(500); // a frame every 24 ms
  animation.SetAnimate(true);
  form.Hidden->AutoSize = true; // 220 x 38 at (60, 110), partly under the panel
  form.Hidden->Picture()->Assign(&animation);
  form.Show();
  HWND window = form.Handle();

  // Both points lie in the strip of the picture that changes from frame to
  // frame; the first is under the panel where the panel stands at x = 50.
  const POINT underPanel{110, 118};
  const POINT besidePanel{200, 118};
  const POINT panelOnly{100, 180}; // the panel's own colour, below the picture
  const struct {
    const char* what;
    int panelLeft;
    bool covered;
  } cases[] = {{"the panel over the picture", 50, true},
               {"the panel moved away", 300, false},
               {"the panel back over it", 50, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    form.Panel->Left = c.panelLeft;
    RunLoopUntil([] { return false; }, 150); // several frames
    vcl::Pixmap expected(400, 300);
    form.PaintTo(expected, vcl::Bounds(0, 0, 400, 300));
    HDC dc = GetDC(window);
    EXPECT_EQ(GetPixel(dc, besidePanel.x, besidePanel.y),
              AsColorRef(expected.Pixel(besidePanel.x, besidePanel.y)))
        << "the frame the model shows now";
    const COLORREF wanted = c.covered ? GetPixel(dc, panelOnly.x, panelOnly.y)
                                      : AsColorRef(expected.Pixel(underPanel.x, underPanel.y));
    EXPECT_EQ(GetPixel(dc, underPanel.x, underPanel.y), wanted);
    ReleaseDC(window, dc);
  }
}

} // namespace
