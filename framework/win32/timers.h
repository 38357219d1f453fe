// One-shot timers on a hidden message-only window; their callbacks run on the
// GUI thread from the message loop.
#pragma once

#include "unique_handle.h"

#include <functional>
#include <map>

namespace vcl::win32 {

class Timers {
public:
  Timers() = default;
  Timers(const Timers&) = delete;
  Timers& operator=(const Timers&) = delete;

  unsigned Start(int milliseconds, std::function<void()> callback);
  void Stop(unsigned timer);

private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  HWND Window();
  void Fire(unsigned timer);

  UniqueWindow window_;
  std::map<unsigned, std::function<void()>> pending_;
  unsigned next_ = 1;
};

} // namespace vcl::win32
