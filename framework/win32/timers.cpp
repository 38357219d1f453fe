#include "timers.h"

#include "vcl/forms.h"

#include <utility>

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
  const UINT length = static_cast<UINT>(milliseconds > 0 ? milliseconds : 0);
  if (firing_ && !firing_->TakenOver && firing_->Milliseconds == length &&
      !pending_.contains(firing_->Id)) {
    firing_->TakenOver = true;
    pending_[firing_->Id] = {std::move(callback), length};
    return firing_->Id;
  }
  unsigned timer = next_++;
  if (next_ == 0) {
    next_ = 1;
  }
  if (SetTimer(Window(), timer, length, nullptr) == 0) {
    throw Exception(L"Cannot start a timer");
  }
  pending_[timer] = {std::move(callback), length};
  return timer;
}

void Timers::Stop(unsigned timer) {
  if (pending_.erase(timer) != 0) {
    KillTimer(window_.Get(), timer);
  }
}

void Timers::Fire(unsigned timer) {
  auto found = pending_.find(timer);
  if (found == pending_.end()) {
    KillTimer(window_.Get(), timer);
    return; // stopped while its message was queued
  }
  std::function<void()> callback = std::move(found->second.Callback);
  const UINT length = found->second.Milliseconds;
  pending_.erase(found);
  std::optional<Firing> outer = std::exchange(firing_, Firing{timer, length});
  Application->Guard(callback);
  const bool takenOver = firing_->TakenOver;
  firing_ = outer;
  if (!takenOver) {
    KillTimer(window_.Get(), timer);
  }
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
