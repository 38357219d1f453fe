#include "browser_connection.h"

#include "com_error.h"

namespace vcl::win32::browser {

EventConnection::EventConnection(IUnknown* source, REFIID events, IUnknown* sink) {
  ComPtr<IConnectionPointContainer> container;
  ThrowIfFailed(source->QueryInterface(IID_IConnectionPointContainer,
                                       reinterpret_cast<void**>(container.Receive())));
  ThrowIfFailed(container->FindConnectionPoint(events, point_.Receive()));
  ThrowIfFailed(point_->Advise(sink, &cookie_));
}

void EventConnection::Disconnect() {
  if (point_) {
    point_->Unadvise(cookie_);
    point_.Reset();
  }
}

} // namespace vcl::win32::browser
