// Where a browser control's page shows inside its parent: inside the engine's
// border, left of its scrollbar strip, and only what the parent shows.
#include "web/page_area.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vcl {
// GoogleTest finds it beside TRect.
void PrintTo(const TRect& r, std::ostream* out) {
  *out << "(" << r.Left << ", " << r.Top << ") to (" << r.Right << ", " << r.Bottom << ")";
}
} // namespace vcl

namespace {

using vcl::Bounds;
using vcl::TRect;
using vcl::gtk::PageArea;

struct Case {
  const char* name;
  TRect control;
  int parentWidth;
  int parentHeight;
  TRect page;
};

const Case Cases[] = {
    // The main window's: 2 pixels over the panel on the left and top, 21 and
    // 5 larger; the page fills the 980 × 663 panel exactly.
    {"larger than its panel, as the main window has it", Bounds(-2, -2, 1001, 668), 980, 663,
     Bounds(0, 0, 980, 663)},
    {"inside its parent: a border all round, the strip on the right", Bounds(10, 20, 300, 200), 980,
     663, Bounds(12, 22, 300 - 4 - 17, 200 - 4)},
    {"cut by the parent's right and bottom edges", Bounds(900, 600, 200, 200), 980, 663,
     Bounds(902, 602, 78, 61)},
    {"its page wholly left of the parent", Bounds(-100, 0, 119, 100), 980, 663, TRect{}},
    {"below its parent", Bounds(0, 663, 100, 100), 980, 663, TRect{}},
    {"no wider than its border and strip", Bounds(0, 0, 21, 100), 980, 663, TRect{}},
    {"a parent without a size yet", Bounds(-2, -2, 1001, 668), 0, 0, TRect{}},
};

TEST(PageArea, IsTheEnginesPageAreaThatTheParentShows) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PageArea(c.control, c.parentWidth, c.parentHeight), c.page);
  }
}

} // namespace
