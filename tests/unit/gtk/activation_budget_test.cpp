// What one click or key press lets a page do: one request, soon after it; and
// with a limit, at most so many in any stretch of time.
#include "web/activation_budget.h"

#include <gtest/gtest.h>

namespace {

using vcl::gtk::ActivationBudget;
using namespace std::chrono_literals;

const ActivationBudget::Clock::time_point Start{};

TEST(ActivationBudget, OneActivationLetsOneRequestThrough) {
  const struct {
    const char* name;
    ActivationBudget budget;
  } cases[] = {{"without a limit", ActivationBudget()}, {"with a limit", ActivationBudget(5, 30s)}};
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.budget.Spend(Start)) << "no input yet";
    c.budget.Activated(Start);
    EXPECT_TRUE(c.budget.Spend(Start + 10ms));
    for (int flood = 0; flood < 20; ++flood) {
      EXPECT_FALSE(c.budget.Spend(Start + 11ms)) << "request " << flood + 2 << " of one click";
    }
    // Two clicks before a request: still one.
    c.budget.Activated(Start + 1s);
    c.budget.Activated(Start + 1100ms);
    EXPECT_TRUE(c.budget.Spend(Start + 1200ms));
    EXPECT_FALSE(c.budget.Spend(Start + 1200ms));
  }
}

TEST(ActivationBudget, AnActivationLastsOnlyAWhile) {
  ActivationBudget budget;
  budget.Activated(Start);
  EXPECT_FALSE(budget.Spend(Start + ActivationBudget::Lifetime + 1ms));
  budget.Activated(Start + 1min);
  EXPECT_TRUE(budget.Spend(Start + 1min + ActivationBudget::Lifetime));
  // A time before the activation (a clock that is not ours) lets nothing through.
  budget.Activated(Start + 2min);
  EXPECT_FALSE(budget.Spend(Start + 1min));
}

TEST(ActivationBudget, TheLimitHoldsHoweverQuicklyTheUserClicks) {
  ActivationBudget budget(5, 30s);
  auto at = Start;
  int through = 0;
  for (int click = 0; click < 20; ++click, at += 1s) { // 20 clicks, one a second
    budget.Activated(at);
    through += budget.Spend(at + 1ms) ? 1 : 0;
  }
  EXPECT_EQ(through, 5) << "in the first 20 s";

  // A click the limit refuses keeps its activation for a while: once the
  // first request's stretch is over, it goes through.
  budget.Activated(Start + 29s);
  EXPECT_FALSE(budget.Spend(Start + 29s + 1ms));
  EXPECT_TRUE(budget.Spend(Start + 30s + 1ms));
  EXPECT_FALSE(budget.Spend(Start + 30s + 2ms));
}

} // namespace
