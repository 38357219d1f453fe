// Work that must not run inside the signal that asked for it (a dialog's own
// loop inside a web engine callback, say): it runs from the main loop soon
// after, unless its owner has gone by then.
#pragma once

#include <functional>
#include <set>

namespace vcl::gtk {

class DeferredCalls {
public:
  DeferredCalls() = default;
  ~DeferredCalls();
  DeferredCalls(const DeferredCalls&) = delete;
  DeferredCalls& operator=(const DeferredCalls&) = delete;

  // Runs `call` from the main loop, guarded like every other callback.
  void Post(std::function<void()> call);

private:
  std::set<unsigned> pending_;
};

} // namespace vcl::gtk
