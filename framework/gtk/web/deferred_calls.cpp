#include "deferred_calls.h"
#include "timers.h"

#include <memory>
#include <utility>

namespace vcl::gtk {

DeferredCalls::~DeferredCalls() {
  for (unsigned timer : pending_) {
    StopTimer(timer);
  }
}

void DeferredCalls::Post(std::function<void()> call) {
  // The timer's id is known only once it is started.
  auto id = std::make_shared<unsigned>(0);
  *id = StartTimer(0, [this, id, call = std::move(call)] {
    pending_.erase(*id);
    call();
  });
  pending_.insert(*id);
}

} // namespace vcl::gtk
