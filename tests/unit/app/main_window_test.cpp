// The main window's frame: layout after creation, dragging, minimizing and
// closing from the image title bar.
#include "app_fixture.h"

using namespace vcl;

namespace {

class MainWindow : public AppTest {
protected:
  void SetUp() override { ShowMainForm(); }
};

TEST_F(MainWindow, IsABorderless982By699WindowCentredOnTheScreen) {
  auto window = world.Window(Form1);
  EXPECT_TRUE(window.Visible);
  EXPECT_EQ(window.Caption, L"Form1");
  EXPECT_EQ(Form1->BorderStyle, TBorderStyle::bsNone);
  EXPECT_EQ(window.Bounds, Bounds((1920 - 982) / 2, (1080 - 699) / 2, 982, 699));
  EXPECT_EQ(Form1->ClientWidth, 982);
  EXPECT_EQ(Form1->ClientHeight, 699);
}

TEST_F(MainWindow, CreationLaysOutTheTitleBarThePageAndTheAnimation) {
  struct Case {
    TControl* control;
    TRect bounds;
  } cases[] = {
      {Form1->Image2, Bounds(132, 0, 848, 35)},
      {Form1->Image1, Bounds(0, 0, 200, 35)},
      {Form1->Image3, Bounds(698, 0, 200, 35)},
      {Form1->Image4, Bounds(946, 0, 35, 35)}, // moved from 943 to end short of the edge
      {Form1->Image5, Bounds(904, 0, 35, 35)},
      {Form1->Image6, Bounds(381, 330, 220, 38)},
      {Form1->Panel_content, Bounds(1, 706, 980, 663)}, // below the client area
      {Form1->WebBrowser1, Bounds(-2, -2, 1001, 668)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.control->BoundsRect(), c.bounds) << ToUtf8(c.control->Name);
  }
  EXPECT_EQ(Form1->Color, clWhite);
  EXPECT_EQ(Form1->Image3->Cursor, crHandPoint);
  EXPECT_EQ(Form1->Image1->Tag, 1);
  EXPECT_TRUE(Form1->Image2->Stretch);
}

TEST_F(MainWindow, DraggingMovesTheWindowOnlyFromTheStripAndTheBareWindow) {
  struct Case {
    TPoint point;
    bool moves;
  } cases[] = {
      {{500, 10}, true},   // Image2, the strip
      {{150, 10}, false},  // Image1 lies over the strip's left end
      {{199, 34}, false},  // still Image1
      {{200, 10}, true},   // just past it
      {{750, 10}, false},  // Image3, the launch button
      {{100, 400}, true},  // bare white window while the page loads
      {{981, 10}, true},   // the pixel right of the close button
      {{400, 340}, false}, // the animation
  };
  for (const Case& c : cases) {
    int before = world.Window(Form1).MovesStarted;
    int releasesBefore = world.CaptureReleases();
    world.PressAt(Form1, c.point);
    world.Pump();
    EXPECT_EQ(world.Window(Form1).MovesStarted - before, c.moves ? 1 : 0)
        << c.point.X << "," << c.point.Y;
    EXPECT_EQ(world.CaptureReleases() - releasesBefore, c.moves ? 1 : 0);
  }
}

TEST_F(MainWindow, TheRightButtonDragsNothingButStillUsesTheTitleButtons) {
  world.PressAt(Form1, {100, 400}, TMouseButton::mbRight);
  world.PressAt(Form1, {500, 10}, TMouseButton::mbRight);
  world.Pump();
  EXPECT_EQ(world.Window(Form1).MovesStarted, 0);

  world.PressAt(Form1, {904 + 17, 17}, TMouseButton::mbRight);
  world.Pump();
  EXPECT_EQ(world.Window(Form1).State, TWindowState::wsMinimized);
  EXPECT_FALSE(Application->Terminated());

  world.PressAt(Form1, {946 + 17, 17}, TMouseButton::mbRight);
  world.Pump();
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(MainWindow, TheButtonsActOnThePressNotTheRelease) {
  world.PressAt(Form1, {904 + 1, 1});
  world.Pump();
  EXPECT_EQ(world.Window(Form1).State, TWindowState::wsMinimized);
  world.PressAt(Form1, {946, 34});
  world.Pump();
  EXPECT_TRUE(Application->Terminated());
}

} // namespace
