// Whether the web engine's sandbox can start here, asked before it is turned
// on: where it cannot, the engine would end the whole program at its first
// page. The sandbox is bubblewrap (with xdg-dbus-proxy beside it), at the
// paths the engine was built with, which needs user namespaces from the
// kernel.
#pragma once

#include <string>

namespace vcl::gtk {

// Starts the check in a thread of its own, once: it takes a process start,
// which can run while the engine's library loads.
void StartSandboxCheck();

// "" when the sandbox can start; else, for the user, why not and what to do.
// Waits for the check (starting it if need be).
std::string SandboxProblem();

} // namespace vcl::gtk
