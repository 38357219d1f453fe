// One-shot timers on the GUI thread's main loop.
#pragma once

#include <functional>

namespace vcl::gtk {

unsigned StartTimer(int milliseconds, std::function<void()> callback);
// Stopping a timer that has fired or was stopped does nothing.
void StopTimer(unsigned timer);

} // namespace vcl::gtk
