// What the user's own input allows a page: each click or key press lets one
// request through (a hand-off to the desktop, a download), for a short while
// after it; a further request needs a new one. A page cannot make input of
// its own, so a flood of requests from one click gets one through. On top,
// a budget may allow at most so many requests in any stretch of time, however
// quickly the user clicks.
#pragma once

#include <chrono>
#include <deque>
#include <optional>

namespace vcl::gtk {

class ActivationBudget {
public:
  using Clock = std::chrono::steady_clock;

  // How long an activation may wait for its request: long enough for a busy
  // machine to get the click to the page and its request back.
  static constexpr Clock::duration Lifetime = std::chrono::seconds(10);

  // Every activation lets one request through.
  ActivationBudget() = default;
  // And at most `most` requests in any `stretch`.
  ActivationBudget(int most, Clock::duration stretch) : limit_(Limit{most, stretch}) {}

  // The user clicked or pressed a key in the page.
  void Activated(Clock::time_point now);

  // Whether a request at `now` may go through; true uses up the activation.
  bool Spend(Clock::time_point now);

private:
  struct Limit {
    int most;
    Clock::duration stretch;
  };

  std::optional<Clock::time_point> activation_; // unused, the latest
  std::optional<Limit> limit_;
  std::deque<Clock::time_point> spent_; // within the limit's stretch
};

} // namespace vcl::gtk
