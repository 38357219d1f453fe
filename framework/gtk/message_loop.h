// The message loop: every GDK event passes through our handler, which turns
// input on our windows into messages, offers them to the application's hook
// (Application->FilterMessage) and dispatches what the hook leaves.
#pragma once

#include <gdk/gdk.h>

namespace vcl::gtk {

void InstallEventHandler();

// Waits for the next event or timer and handles it.
void HandleOneMessage();

// The input event being dispatched right now (a press that starts a window
// move, say), or nullptr.
const GdkEvent* CurrentInputEvent();

// While a dialog of the system runs its own loop, our windows take no input
// and no message passes the hook (as with the system's own modal loops).
class NativeModalScope {
public:
  NativeModalScope();
  ~NativeModalScope();
  NativeModalScope(const NativeModalScope&) = delete;
  NativeModalScope& operator=(const NativeModalScope&) = delete;
};

} // namespace vcl::gtk
