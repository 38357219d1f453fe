#include "program_modal.h"

#include "peer_window.h"
#include "vcl/forms.h"

#include <algorithm>

namespace vcl::win32 {
namespace {

bool TakesInput(HWND window) {
  return window != nullptr && IsWindowVisible(window) && IsWindowEnabled(window);
}

// Only the program's own forms own its boxes: never the engine's tooltips,
// its find dialog or an input method's window.
bool IsProgramForm(HWND window) {
  PeerWindow* peer = PeerWindowOf(window);
  return peer != nullptr && dynamic_cast<TForm*>(&peer->Control()) != nullptr;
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
  } else if (HWND active = GetActiveWindow(); TakesInput(active) && IsProgramForm(active)) {
    owner_ = active;
  } else if (auto form = std::find_if(windows.begin(), windows.end(), IsProgramForm);
             form != windows.end()) {
    owner_ = *form;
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
