// One-shot timers on a hidden message-only window; their callbacks run on the
// GUI thread from the message loop.
#pragma once

#include "unique_handle.h"

#include <functional>
#include <map>
#include <optional>

namespace vcl::win32 {

class Timers {
public:
  Timers() = default;
  Timers(const Timers&) = delete;
  Timers& operator=(const Timers&) = delete;

  unsigned Start(int milliseconds, std::function<void()> callback);
  void Stop(unsigned timer);

private:
  struct Timer {
    std::function<void()> Callback;
    UINT Milliseconds = 0;
  };
  // The timer whose callback runs: a timer of the same length started from it
  // (the next frame of an animation) takes over its system timer, which keeps
  // running, instead of a system timer stopped and started anew every time.
  struct Firing {
    unsigned Id = 0;
    UINT Milliseconds = 0;
    bool TakenOver = false;
  };

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND Window();
  void Fire(unsigned timer);

  UniqueWindow window_;
  std::map<unsigned, Timer> pending_;
  std::optional<Firing> firing_;
  unsigned next_ = 1;
};

} // namespace vcl::win32
