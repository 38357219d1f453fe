// A form designed at 96 pixels per inch on a screen that reports another
// resolution.
#include "shown_test_form.h"

#include <gtest/gtest.h>

using namespace vcl;
using vcl::headless::World;

namespace {

TEST(FormScaling, ScalesTheFontByResolutionThenGeometryByTheNewTextHeight) {
  struct Case {
    int pixelsPerInch;
    int fontHeight;
    int textHeight; // this world's line height for that font
  } cases[] = {{96, -11, 13}, {120, -14, 17}, {144, -17, 21}, {192, -22, 27}};
  for (const Case& c : cases) {
    World::Get().SetPixelsPerInch(c.pixelsPerInch);
    auto* form = new TTestForm(Application);
    EXPECT_EQ(form->Font->Height, c.fontHeight);
    EXPECT_EQ(form->PixelsPerInch, c.pixelsPerInch);
    EXPECT_EQ(form->ClientWidth, MulDiv(400, c.textHeight, 13));
    EXPECT_EQ(form->ClientHeight, MulDiv(300, c.textHeight, 13));
    EXPECT_EQ(form->Front->BoundsRect(),
              Bounds(MulDiv(150, c.textHeight, 13), 0, MulDiv(100, c.textHeight, 13),
                     MulDiv(40, c.textHeight, 13)));
    EXPECT_EQ(form->Edit->Top, MulDiv(250, c.textHeight, 13));
    delete form;
  }
}

} // namespace
