#include "program_modal.h"

namespace vcl::win32 {
namespace {

BOOL CALLBACK CollectInputWindow(HWND window, LPARAM list) {
  if (IsWindowVisible(window) && IsWindowEnabled(window)) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  }
  return TRUE;
}

} // namespace

ProgramModal::ProgramModal() : active_(GetActiveWindow()) {
  if (active_ != nullptr && IsWindowEnabled(active_)) {
    owner_ = active_;
  }
  EnumThreadWindows(GetCurrentThreadId(), CollectInputWindow, reinterpret_cast<LPARAM>(&disabled_));
  for (HWND window : disabled_) {
    EnableWindow(window, FALSE);
  }
}

ProgramModal::~ProgramModal() {
  for (HWND window : disabled_) {
    if (IsWindow(window)) {
      EnableWindow(window, TRUE);
    }
  }
  if (active_ != nullptr && IsWindow(active_) && IsWindowEnabled(active_)) {
    SetActiveWindow(active_);
  }
}

} // namespace vcl::win32
