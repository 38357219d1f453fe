// The loading animation's picture: copies, timing and repainting.
#include "shown_test_form.h"
#include "test_env.h"
#include "test_gifs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

using namespace vcl;
using vcl::headless::World;

namespace {

// Drives an animated GIF on a form through the headless World, whose clock moves only when a test
// advances it, so frame changes can be checked to the millisecond. Show loads the animation, sets
// its speed and flag, assigns it to the form's Back image and returns the graphic the picture then
// holds. Tests advance the clock and read the current frame, the pending timers and the
// invalidated rectangles. The parameterised part hides and reveals the picture in several ways and
// expects the same timing from each.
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
    // This GIF is gone when the method returns. The pointer handed back is to the picture's own
    // graphic, so it holds only until the picture is given another.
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
  // Frame 0 lasts from 0 to 23 ms, and the step falls exactly on 24.
  world.AdvanceTime(23);
  EXPECT_EQ(shown->CurrentFrame(), 0);
  world.AdvanceTime(1);
  EXPECT_EQ(shown->CurrentFrame(), 1);
  world.AdvanceTime(240 - 24); // one whole pass of ten frames
  EXPECT_EQ(shown->CurrentFrame(), 0);
  // A hundred whole passes of 240 ms change nothing; the 48 ms left over are two frames.
  world.AdvanceTime(240 * 100 + 48);
  EXPECT_EQ(shown->CurrentFrame(), 2);
}

TEST_F(Animation, RepaintsOnlyThePicturesRectangleOnEachFrame) {
  Show(500, true);
  // Showing the form has invalidated areas of its own; dropping them leaves only what the step
  // adds.
  world.ForgetInvalidated(form);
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
  // Read rather than written as a number: the time spent hidden may have moved the frame on by
  // now.
  const int standing = shown->CurrentFrame();
  world.AdvanceTime(1000);
  EXPECT_EQ(shown->CurrentFrame(), standing);
  EXPECT_EQ(world.PendingTimers(), 0);

  shown->SetAnimationSpeed(5000); // clamped to 1000: 12 ms a frame
  EXPECT_EQ(shown->AnimationSpeed(), 1000);
  world.AdvanceTime(12);
  // The modulo covers a standing frame of 9, which is followed by 0.
  EXPECT_EQ(shown->CurrentFrame(), (standing + 1) % 10);
}

// Ways a turning picture goes out of sight, and back.
struct Unseen {
  const char* Name;
  // Plain function pointers, so the lambdas in the table cannot capture and get the form and the
  // world as arguments.
  void (*Hide)(TTestForm& form, World& world);
  void (*Reveal)(TTestForm& form, World& world);
};

const Unseen UnseenCases[] = {
    {"covered by a panel", [](TTestForm& f, World&) { f.Panel->SetBounds(0, 0, 300, 60); },
     [](TTestForm& f, World&) { f.Panel->Top = 200; }},
    {"covered by a panel where it shows, the rest beyond the form",
     [](TTestForm& f, World&) {
       // Only the left 100 of the picture's 220 pixels stay inside the form, and the panel covers
       // just those. Neither the form's edge nor the panel hides the picture alone.
       f.Back->Left = f.ClientWidth - 100;
       f.Panel->SetBounds(f.ClientWidth - 100, 0, 100, 40);
     },
     [](TTestForm& f, World&) { f.Panel->Visible = false; }},
    {"on a minimised form", [](TTestForm& f, World& w) { w.SetMinimized(&f, true); },
     [](TTestForm& f, World& w) { w.SetMinimized(&f, false); }},
    {"on a hidden form", [](TTestForm& f, World&) { f.Hide(); },
     [](TTestForm& f, World&) { f.Show(); }},
    {"hidden itself", [](TTestForm& f, World&) { f.Back->Visible = false; },
     [](TTestForm& f, World&) { f.Back->Visible = true; }},
    {"moved off the form", [](TTestForm& f, World&) { f.Back->Left = f.ClientWidth; },
     [](TTestForm& f, World&) { f.Back->Left = 0; }},
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const Unseen& unseen, std::ostream* out) {
  *out << unseen.Name;
}

class UnseenAnimation : public Animation, public ::testing::WithParamInterface<Unseen> {};

TEST_P(UnseenAnimation, ArmsNoTimerAndShowsTheFrameItsClockSaysWhenSeenAgain) {
  TGIFImage* shown = Show(500, true);
  world.AdvanceTime(24 * 2 + 10); // frame 2, 10 ms into it
  ASSERT_EQ(shown->CurrentFrame(), 2);

  GetParam().Hide(*form, world);
  EXPECT_EQ(world.PendingTimers(), 0);
  // The clock then stands at 58 + 12072 = 12130 ms. Fifty passes take 12000 of them, and the
  // remaining 130 are five frames of 24 ms and 10 ms of frame 5.
  world.AdvanceTime(240 * 50 + 24 * 3); // fifty passes and three frames unseen
  // With no timer armed the frame stays where it was; catching up is left to the reveal.
  EXPECT_EQ(shown->CurrentFrame(), 2);
  world.ForgetInvalidated(form);

  GetParam().Reveal(*form, world);
  EXPECT_EQ(shown->CurrentFrame(), 5);
  EXPECT_EQ(world.PendingTimers(), 1);
  // Asked of the control, because one case leaves the picture at its moved position after the
  // reveal.
  const TRect picture = form->Back->ClientRectInForm();
  const auto& invalidated = world.Window(form).Invalidated;
  // Searched for rather than compared with the whole list, since a reveal may invalidate other
  // areas, such as where the panel was.
  EXPECT_NE(std::find(invalidated.begin(), invalidated.end(), picture), invalidated.end())
      << "the caught-up frame is drawn";
  world.AdvanceTime(13); // the rest of frame 5, which began 10 ms before the reveal
  EXPECT_EQ(shown->CurrentFrame(), 5);
  world.AdvanceTime(1);
  EXPECT_EQ(shown->CurrentFrame(), 6);
}

INSTANTIATE_TEST_SUITE_P(EveryWayOutOfSight, UnseenAnimation, ::testing::ValuesIn(UnseenCases),
                         [](const ::testing::TestParamInfo<Unseen>& info) {
                           std::string name;
                           // Test names may hold only letters, digits and underscores, so "hidden
                           // itself" becomes "hidden_itself". Two cases must not end up with the
                           // same name. The cast is needed because isalnum is undefined for
                           // negative values.
                           for (const char* c = info.param.Name; *c != 0; ++c) {
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           }
                           return name;
                         });

TEST_F(Animation, APanelThatCoversOnlyPartOfThePictureLeavesItTurning) {
  TGIFImage* shown = Show(500, true);
  // The panel ends at 199 of 220 pixels, so a strip 21 pixels wide still shows.
  form->Panel->SetBounds(0, 0, 199, 40);
  world.AdvanceTime(24);
  EXPECT_EQ(shown->CurrentFrame(), 1);
  EXPECT_EQ(world.PendingTimers(), 1);
}

TEST_F(Animation, APictureWithSetPassesEndsUnseenWhereItWouldHaveEndedOnScreen) {
  // Three frames of 120 ms, played twice (one repeat).
  graphics_test::TestGif twice{
      .Width = 2, .Height = 1, .GlobalColours = {0, 0xFFFFFF}, .LoopCount = 1};
  for (std::uint8_t colour : {0, 1, 0}) {
    twice.Frames.push_back({.Width = 2, .Height = 1, .Indices = {colour, colour}, .DelayCs = 10});
  }
  TMemoryStream stream(graphics_test::EncodeGif(twice));
  TGIFImage gif;
  gif.LoadFromStream(stream);
  gif.SetAnimationSpeed(100);
  gif.SetAnimate(true);
  form->Back->Picture()->Assign(&gif);
  form->Show();
  auto* shown = static_cast<TGIFImage*>(form->Back->Picture()->Graphic());

  // The first pass takes 360 ms, so 480 ms is the very start of frame 1 in the second.
  world.AdvanceTime(120 * 4); // the second pass, frame 1
  ASSERT_EQ(shown->CurrentFrame(), 1);
  world.SetMinimized(form, true);
  // One millisecond short of the end of frame 1, so catching up must not step yet.
  world.AdvanceTime(119);
  world.SetMinimized(form, false);
  EXPECT_EQ(shown->CurrentFrame(), 1);
  world.SetMinimized(form, true);
  // Both passes end after 720 ms. A day later the picture has to rest on its last frame instead of
  // wrapping round, with no timer left.
  world.AdvanceTime(24 * 60 * 60 * 1000);
  world.SetMinimized(form, false);
  EXPECT_EQ(shown->CurrentFrame(), 2);
  EXPECT_EQ(world.PendingTimers(), 0);
}

} // namespace
