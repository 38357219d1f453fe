// The loading animation's picture: copies, timing and repainting.
#include "shown_test_form.h"
#include "test_env.h"

#include <gtest/gtest.h>

using namespace vcl;
using vcl::headless::World;

namespace {

std::unique_ptr<TGIFImage> LoadingAnimation() {
  std::string bytes = testing_env::ReadFile(VARNELO_SOURCE_DIR "/resources/loading.gif");
  TMemoryStream stream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  auto gif = std::make_unique<TGIFImage>();
  gif->LoadFromStream(stream);
  return gif;
}

class Animation : public ::testing::Test {
protected:
  void SetUp() override {
    Application->CreateForm(form);
    form->Back->AutoSize = true;
  }
  // Puts the animation on the form as the program does: a copy through Assign.
  TGIFImage* Show(int speed, bool animate) {
    auto gif = LoadingAnimation();
    gif->SetAnimationSpeed(speed);
    gif->SetAnimate(animate);
    form->Back->Picture()->Assign(gif.get());
    form->Show();
    return static_cast<TGIFImage*>(form->Back->Picture()->Graphic());
  }
  TTestForm* form = nullptr;
  World& world = World::Get();
};

TEST_F(Animation, AssignKeepsSpeedAndAnimationFlagAndAutoSizeFollowsThePicture) {
  TGIFImage* shown = Show(500, true);
  EXPECT_EQ(shown->AnimationSpeed(), 500);
  EXPECT_TRUE(shown->Animate());
  EXPECT_EQ(shown->FrameCount(), 10);
  EXPECT_EQ(form->Back->Width, 220);
  EXPECT_EQ(form->Back->Height, 38);
}

TEST_F(Animation, StepsEvery24MillisecondsAtSpeed500AndLoopsForever) {
  TGIFImage* shown = Show(500, true);
  world.AdvanceTime(23);
  EXPECT_EQ(shown->CurrentFrame(), 0);
  world.AdvanceTime(1);
  EXPECT_EQ(shown->CurrentFrame(), 1);
  world.AdvanceTime(240 - 24); // one whole pass of ten frames
  EXPECT_EQ(shown->CurrentFrame(), 0);
  world.AdvanceTime(240 * 100 + 48);
  EXPECT_EQ(shown->CurrentFrame(), 2);
}

TEST_F(Animation, RepaintsOnlyThePicturesRectangleOnEachFrame) {
  Show(500, true);
  world.Windows[form].Invalidated.clear();
  world.AdvanceTime(24);
  EXPECT_EQ(world.Window(form).Invalidated, std::vector<TRect>{Bounds(0, 0, 220, 38)});
}

TEST_F(Animation, StandsStillWhenNotAnimatedHiddenOrAtSpeedZero) {
  TGIFImage* shown = Show(500, false);
  world.AdvanceTime(1000);
  EXPECT_EQ(shown->CurrentFrame(), 0);

  shown->SetAnimate(true);
  form->Hide();
  world.AdvanceTime(1000);
  EXPECT_EQ(shown->CurrentFrame(), 0);

  form->Show();
  shown->SetAnimationSpeed(-5); // clamped to 0: no step at all
  EXPECT_EQ(shown->AnimationSpeed(), 0);
  world.AdvanceTime(1000);
  EXPECT_EQ(shown->CurrentFrame(), 0);
  EXPECT_EQ(world.PendingTimers(), 0);

  shown->SetAnimationSpeed(5000); // clamped to 1000: 12 ms a frame
  EXPECT_EQ(shown->AnimationSpeed(), 1000);
  world.AdvanceTime(12);
  EXPECT_EQ(shown->CurrentFrame(), 1);
}

TEST_F(Animation, DrawsTheCurrentFrameWhereThePictureIs) {
  Show(500, true);
  Pixmap first = world.Screenshot(form);
  world.AdvanceTime(24 * 5);
  Pixmap later = world.Screenshot(form);
  bool differsInside = false;
  for (int y = 0; y < 38; ++y) {
    for (int x = 0; x < 220; ++x) {
      differsInside |= first.Pixel(x, y) != later.Pixel(x, y);
    }
  }
  EXPECT_TRUE(differsInside);
  EXPECT_EQ(first.Pixel(300, 20), later.Pixel(300, 20));
  EXPECT_EQ(first.Pixel(300, 20), OpaquePixel(ColorToRGB(clBtnFace)));
}

} // namespace
