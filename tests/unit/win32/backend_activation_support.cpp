#include "backend_activation_support.h"

#include "backend_window_support.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace activation_testing {

namespace {

struct ProcessWindowSearch {
  DWORD Process;
  HWND Found = nullptr;
};

BOOL CALLBACK FindProcessWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<ProcessWindowSearch*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == search->Process && IsWindowVisible(window) &&
      GetWindow(window, GW_OWNER) == nullptr) {
    search->Found = window;
    return FALSE;
  }
  return TRUE;
}

} // namespace

OtherProgram::OtherProgram() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  wchar_t commandLine[] = L"notepad.exe";
  if (!CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process_)) {
    throw std::runtime_error("Notepad did not start");
  }
  WaitForInputIdle(process_.hProcess, 10000);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (window_ == nullptr && std::chrono::steady_clock::now() < deadline) {
    ProcessWindowSearch search{process_.dwProcessId};
    EnumWindows(FindProcessWindow, reinterpret_cast<LPARAM>(&search));
    window_ = search.Found;
    if (window_ == nullptr) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
}

OtherProgram::~OtherProgram() {
  if (process_.hProcess != nullptr) {
    TerminateProcess(process_.hProcess, 0);
    WaitForSingleObject(process_.hProcess, 5000);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
}

bool AwaitForeground(HWND window) {
  return backend_testing::RunLoopUntil([window] { return GetForegroundWindow() == window; });
}

bool BringToFront(HWND window) {
  SetForegroundWindow(window);
  return AwaitForeground(window);
}

bool FocusIsAtOrBelow(HWND window) {
  HWND focus = GetFocus();
  return focus != nullptr && (focus == window || IsChild(window, focus));
}

// ---- DepartureWatch ----------------------------------------------------------

namespace {
DepartureWatch* watching = nullptr;
} // namespace

DepartureWatch::DepartureWatch() {
  watching = this;
  hook_ = SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId());
  if (hook_ == nullptr) {
    watching = nullptr;
    throw std::runtime_error("no window hook");
  }
}

DepartureWatch::~DepartureWatch() {
  UnhookWindowsHookEx(hook_);
  watching = nullptr;
}

bool DepartureWatch::OwnerWasEnabled(HWND window) const {
  auto found = ownerEnabled_.find(window);
  return found != ownerEnabled_.end() && found->second;
}

LRESULT CALLBACK DepartureWatch::Hook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && watching != nullptr) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    const bool hiding =
        (call->message == WM_SHOWWINDOW && call->wParam == FALSE) ||
        (call->message == WM_WINDOWPOSCHANGING &&
         (reinterpret_cast<const WINDOWPOS*>(call->lParam)->flags & SWP_HIDEWINDOW) != 0);
    if ((hiding && IsWindowVisible(call->hwnd)) || call->message == WM_DESTROY) {
      watching->Seen(call->hwnd);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void DepartureWatch::Seen(HWND window) {
  if ((GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) != 0 || ownerEnabled_.count(window) != 0) {
    return;
  }
  HWND owner = GetWindow(window, GW_OWNER);
  if (owner != nullptr) {
    ownerEnabled_[window] = IsWindowEnabled(owner) != FALSE;
  }
}

} // namespace activation_testing
