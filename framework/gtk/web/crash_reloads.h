// How often a page whose process crashed is loaded again by itself. A crash
// loop (a page that exhausts memory each time it loads) must not reload
// without end: each load starts a new process, and on a machine without a
// memory limit each cycle pushes the whole system towards out-of-memory.
//
// A crash is answered with one load of the page by itself, if the page came
// back (or was shown) since the last such load, and at most
// MaxCrashReloads such loads fall within any CrashReloadSpan. Otherwise the
// program's crash page stays until the user reloads.
#pragma once

#include <chrono>
#include <deque>

namespace vcl::gtk {

inline constexpr int MaxCrashReloads = 3;
inline constexpr std::chrono::minutes CrashReloadSpan{5};

class CrashReloads {
public:
  using Clock = std::chrono::steady_clock;

  // The page's process crashed at `now`: whether to load the page again by
  // itself (counted as done when true).
  bool MayReload(Clock::time_point now);
  // A page was shown whole: a later crash may be answered again.
  void PageShown() { awaitingPage_ = false; }

private:
  std::deque<Clock::time_point> reloads_; // within the last span
  bool awaitingPage_ = false;             // a reload by itself has shown nothing yet
};

} // namespace vcl::gtk
