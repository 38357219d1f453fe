#include "program_modal.h"

namespace vcl::win32 {
namespace {

bool TakesInput(HWND window) {
  return window != nullptr && IsWindowVisible(window) && IsWindowEnabled(window);
}

// The thread's top-level windows that take input, uppermost first.
std::vector<HWND> InputWindowsByZOrder() {
  std::vector<HWND> ours;
  const DWORD thread = GetCurrentThreadId();
  for (HWND w = GetTopWindow(nullptr); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
    if (GetWindowThreadProcessId(w, nullptr) == thread && TakesInput(w)) {
      ours.push_back(w);
    }
  }
  return ours;
}

} // namespace

ProgramModal::ProgramModal(HWND owner) {
  std::vector<HWND> windows = InputWindowsByZOrder();
  if (owner != nullptr) {
    owner_ = GetAncestor(owner, GA_ROOT);
  } else if (HWND active = GetActiveWindow(); TakesInput(active)) {
    owner_ = active;
  } else if (!windows.empty()) {
    owner_ = windows.front();
  }
  for (HWND window : windows) {
    if (window != owner_) {
      EnableWindow(window, FALSE);
      disabled_.push_back(window);
    }
  }
}

ProgramModal::~ProgramModal() {
  for (HWND window : disabled_) {
    if (IsWindow(window)) {
      EnableWindow(window, TRUE);
    }
  }
}

} // namespace vcl::win32
