// The machine's network, as GIO's network monitor sees it (the kernel's
// routes; a desktop's own service where the program runs in a sandbox).
#pragma once

#include "model/backend.h"

#include <functional>
#include <memory>

namespace vcl::gtk {

// Calls `networkReturned` whenever the network changes and is available.
std::unique_ptr<backend::NetworkWatch> WatchNetwork(std::function<void()> networkReturned);
// Whether the machine has a network connection (a default route) at all.
bool NetworkAvailable();

} // namespace vcl::gtk
