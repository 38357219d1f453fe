// One connection of an event receiver to a source's connection point,
// undone when the connection object goes.
#pragma once

#include "browser_com.h"

#include <ocidl.h>

namespace vcl::win32::browser {

class EventConnection {
public:
  // Connects `sink` to the connection point of `source` for the `events` interface.
  EventConnection(IUnknown* source, REFIID events, IUnknown* sink);
  EventConnection(const EventConnection&) = delete;
  EventConnection& operator=(const EventConnection&) = delete;
  ~EventConnection() { Disconnect(); }

  void Disconnect();

private:
  ComPtr<IConnectionPoint> point_;
  DWORD cookie_ = 0;
};

} // namespace vcl::win32::browser
