#include "crash_reloads.h"

namespace vcl::gtk {

bool CrashReloads::MayReload(Clock::time_point now) {
  if (awaitingPage_) {
    return false; // the reload itself crashed: the user's turn
  }
  while (!reloads_.empty() && now - reloads_.front() >= CrashReloadSpan) {
    reloads_.pop_front();
  }
  if (reloads_.size() >= MaxCrashReloads) {
    return false;
  }
  reloads_.push_back(now);
  awaitingPage_ = true;
  return true;
}

} // namespace vcl::gtk
