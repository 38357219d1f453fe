// The machine's network, as the network list manager (Windows Vista and
// later) reports it: its events arrive through COM on the GUI thread, which
// has OLE while the browser control lives. Where the manager cannot be had,
// a watch hears nothing and the browser's retries go by time alone.
#pragma once

#include "model/backend.h"

#include <netlistmgr.h>

#include <functional>
#include <memory>

namespace vcl::win32 {

// Calls `networkReturned` whenever the machine's connectivity changes to
// anything but none. One registration with the manager serves every watch.
std::unique_ptr<backend::NetworkWatch> WatchNetwork(std::function<void()> networkReturned);

// The receiver the manager calls while a watch lives, else nullptr: tests
// play the manager's events to it.
INetworkListManagerEvents* NetworkEventReceiver();
// Whether the manager took the receiver (a machine without one has none).
bool NetworkManagerConnected();

} // namespace vcl::win32
