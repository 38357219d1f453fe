// How often a page whose process crashed is loaded again by itself.
#include "web/crash_reloads.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace std::chrono_literals;
using vcl::gtk::CrashReloads;

// One step of a page's life: at `at` seconds after the start, either a
// crash (with whether it is reloaded by itself) or the page shown whole.
struct Step {
  int at;
  char what; // 'c': a crash, reloaded ('R') or not ('-'); 's': the page shown
  char reloaded = ' ';
};

TEST(CrashReloads, OneReloadPerCrashAtMostThreeInFiveMinutes) {
  const struct {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"a single crash", {{0, 'c', 'R'}}},
      {"a reload that crashes again waits for the user",
       {{0, 'c', 'R'}, {2, 'c', '-'}, {90, 'c', '-'}}},
      {"the page came back in between",
       {{0, 'c', 'R'}, {2, 's'}, {60, 'c', 'R'}, {62, 's'}, {120, 'c', 'R'}}},
      {"a crash loop stops after three",
       {{0, 'c', 'R'},
        {2, 's'},
        {3, 'c', 'R'},
        {5, 's'},
        {6, 'c', 'R'},
        {8, 's'},
        {9, 'c', '-'},
        {11, 's'},
        {12, 'c', '-'}}},
      {"five minutes after the first, one more",
       {{0, 'c', 'R'},
        {2, 's'},
        {3, 'c', 'R'},
        {5, 's'},
        {6, 'c', 'R'},
        {8, 's'},
        {299, 'c', '-'},
        {300, 'c', 'R'},
        {301, 'c', '-'},
        {302, 's'},
        {303, 'c', 'R'}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CrashReloads reloads;
    const CrashReloads::Clock::time_point start{1h};
    for (const Step& step : c.steps) {
      if (step.what == 's') {
        reloads.PageShown();
        continue;
      }
      bool reloaded = reloads.MayReload(start + std::chrono::seconds(step.at));
      EXPECT_EQ(reloaded, step.reloaded == 'R') << "the crash at " << step.at << " s";
    }
  }
}

} // namespace
