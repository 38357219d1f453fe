// One-shot timers of the backend, and the guard around their callbacks.
#include "backend_window_support.h"
#include "model/backend.h"

#include <gtest/gtest.h>

#include <functional>

using namespace backend_testing;

namespace {

vcl::backend::Backend& Backend() {
  return vcl::backend::TheBackend();
}

TEST(Timers, FireOnceUnlessStopped) {
  int fired = 0;
  int stoppedFired = 0;
  Backend().StartTimer(20, [&] { ++fired; });
  unsigned stopped = Backend().StartTimer(20, [&] { ++stoppedFired; });
  Backend().StopTimer(stopped);

  EXPECT_TRUE(RunLoopUntil([&] { return fired > 0; }));
  RunLoopUntil([] { return false; }, 200); // room for a wrong second firing
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(stoppedFired, 0);
}

// An animation's next frame is a timer started from the last one's callback,
// mostly of the same length: each fires once, and stopping the latest ends
// the chain.
TEST(Timers, TimersStartedFromACallbackFireOnceEachAndStopWhenStopped) {
  int fired = 0;
  std::function<void()> step = [&] {
    ++fired;
    if (fired < 5) {
      Backend().StartTimer(fired == 3 ? 30 : 15, step); // one of another length
    }
  };
  Backend().StartTimer(15, step);
  EXPECT_TRUE(RunLoopUntil([&] { return fired == 5; }));
  RunLoopUntil([] { return false; }, 200); // room for a wrong further firing
  EXPECT_EQ(fired, 5);

  int chained = 0;
  unsigned latest = 0;
  std::function<void()> again = [&] {
    ++chained;
    latest = Backend().StartTimer(15, again);
  };
  latest = Backend().StartTimer(15, again);
  EXPECT_TRUE(RunLoopUntil([&] { return chained >= 3; }));
  Backend().StopTimer(latest);
  const int atStop = chained;
  RunLoopUntil([] { return false; }, 200);
  EXPECT_EQ(chained, atStop);
}

TEST(Timers, AnErrorInACallbackIsShownAndTheLoopGoesOn) {
  vcl::Application->Title = L"Varnelo";
  std::wstring shown;
  bool later = false;
  {
    WindowWatcher watcher(L"Varnelo", [&](HWND box) {
      shown = TextOf(GetDlgItem(box, 0xFFFF)); // the message box's text
      PressOk(box);
    });
    Backend().StartTimer(10, [] { throw vcl::Exception(L"Frame failed"); });
    Backend().StartTimer(50, [&] { later = true; });
    EXPECT_TRUE(RunLoopUntil([&] { return later; }, 10000));
  }
  EXPECT_EQ(shown, L"Frame failed.");
}

} // namespace
