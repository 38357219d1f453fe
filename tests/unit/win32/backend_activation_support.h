// Helpers of the activation tests: another program with a window of its own,
// waiting (in the application's loop) for the foreground to settle, and a
// watch on the program's owned windows as they go away.
#pragma once

#include <windows.h>

#include <map>

namespace activation_testing {

// Another program (the system's Notepad) with its main window up; ended when
// the object goes.
class OtherProgram {
public:
  OtherProgram();
  ~OtherProgram();
  OtherProgram(const OtherProgram&) = delete;
  OtherProgram& operator=(const OtherProgram&) = delete;

  HWND Window() const { return window_; }

private:
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
};

// Brings `window` to the foreground as a user's click would, and runs the
// application's loop until it is there; false when it did not get there.
bool BringToFront(HWND window);

// Runs the application's loop until `window` is the foreground window (or a
// few seconds passed); true when it is.
bool AwaitForeground(HWND window);

// True when the focus is on `window` or a window below it.
bool FocusIsAtOrBelow(HWND window);

// Watches, on the program's thread, every top-level window of it that has an
// owner as it goes: hidden or destroyed, whichever comes first. It writes
// down whether the owner was enabled at that moment: the system activates
// the owner only if it is.
class DepartureWatch {
public:
  DepartureWatch();
  ~DepartureWatch();
  DepartureWatch(const DepartureWatch&) = delete;
  DepartureWatch& operator=(const DepartureWatch&) = delete;

  // Whether `window` went at all, and with its owner enabled.
  bool Went(HWND window) const { return ownerEnabled_.count(window) != 0; }
  bool OwnerWasEnabled(HWND window) const;

private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
  void Seen(HWND window);

  HHOOK hook_ = nullptr;
  std::map<HWND, bool> ownerEnabled_;
};

} // namespace activation_testing
