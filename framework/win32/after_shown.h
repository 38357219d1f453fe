// Work that would hold a window back (loading the browser control's libraries
// and building it) waits until the window is on the screen, so the user sees
// the window at once.
#pragma once

#include <windows.h>

#include <functional>

namespace vcl::win32 {

// Runs `work` once, from the message loop, after the top-level window around
// `window` has been shown and the loop has handled everything queued by then
// (its first paint among it) and found its queue empty. Work that has not run
// when this goes is dropped: a window never shown never runs it.
class AfterShown {
public:
  AfterShown(HWND window, std::function<void()> work);
  ~AfterShown();
  AfterShown(const AfterShown&) = delete;
  AfterShown& operator=(const AfterShown&) = delete;

  // Runs the work whose window is shown, when the thread's queue is empty:
  // the window's first paint has been handled by then, and looking at the
  // empty queue sends the painted picture to the screen. What the work raises
  // is not caught here: it leaves the message loop.
  static void RunDue();

private:
  bool Due() const;

  HWND window_;
  std::function<void()> work_;
};

} // namespace vcl::win32
