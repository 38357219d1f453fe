#include "after_shown.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vcl::win32 {
namespace {

// The waiting work of the GUI thread, in the order it was asked for.
std::vector<AfterShown*>& Waiting() {
  static std::vector<AfterShown*> waiting;
  return waiting;
}

} // namespace

AfterShown::AfterShown(HWND window, std::function<void()> work)
    : window_(window), work_(std::move(work)) {
  Waiting().push_back(this);
}

AfterShown::~AfterShown() {
  auto& waiting = Waiting();
  waiting.erase(std::remove(waiting.begin(), waiting.end(), this), waiting.end());
}

bool AfterShown::Due() const {
  HWND frame = GetAncestor(window_, GA_ROOT);
  return frame != nullptr && IsWindowVisible(frame);
}

void AfterShown::RunDue() {
  auto& waiting = Waiting();
  if (std::none_of(waiting.begin(), waiting.end(), [](AfterShown* w) { return w->Due(); })) {
    return;
  }
  // Only with the queue empty: the window's first paint comes first, and
  // under Wine looking at the empty queue also flushes the window's picture
  // to the X server.
  MSG next;
  if (PeekMessageW(&next, nullptr, 0, 0, PM_NOREMOVE)) {
    return;
  }
  auto due = std::find_if(waiting.begin(), waiting.end(), [](AfterShown* w) { return w->Due(); });
  AfterShown* ready = *due;
  waiting.erase(due); // once, whatever the work does
  std::function<void()> work = std::move(ready->work_);
  work();
}

} // namespace vcl::win32
