#include "timers.h"

#include "vcl/forms.h"

namespace vcl::win32 {
namespace {
constexpr wchar_t TimerClass[] = L"VarneloTimers";
}

HWND Timers::Window() {
  if (!window_) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = TimerClass;
    RegisterClassExW(&windowClass);
    window_.Reset(CreateWindowExW(0, TimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  instance, nullptr));
    if (!window_) {
      throw Exception(L"Cannot create the timer window");
    }
    SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  return window_.Get();
}

unsigned Timers::Start(int milliseconds, std::function<void()> callback) {
  unsigned timer = next_++;
  if (next_ == 0) {
    next_ = 1;
  }
  if (SetTimer(Window(), timer, static_cast<UINT>(milliseconds > 0 ? milliseconds : 0), nullptr) ==
      0) {
    throw Exception(L"Cannot start a timer");
  }
  pending_[timer] = std::move(callback);
  return timer;
}

void Timers::Stop(unsigned timer) {
  if (pending_.erase(timer) != 0) {
    KillTimer(window_.Get(), timer);
  }
}

void Timers::Fire(unsigned timer) {
  KillTimer(window_.Get(), timer);
  auto found = pending_.find(timer);
  if (found == pending_.end()) {
    return; // stopped while its message was queued
  }
  std::function<void()> callback = std::move(found->second);
  pending_.erase(found);
  Application->Guard(callback);
}

LRESULT CALLBACK Timers::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    auto* timers = reinterpret_cast<Timers*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (timers != nullptr) {
      timers->Fire(static_cast<unsigned>(wParam));
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace vcl::win32
