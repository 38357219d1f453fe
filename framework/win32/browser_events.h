// The receiver of the browser control's DWebBrowserEvents2. Only the
// completion of a document matters to the program; other events are ignored.
#pragma once

#include "browser_com.h"

#include <functional>

namespace vcl::win32::browser {

class EventSink final : public ComObject<IDispatch> {
public:
  using DocumentCompleteHandler = std::function<void(IDispatch* document, const String& url)>;

  // The handler runs on behalf of the message loop: what it raises is shown or
  // kept by the application and never leaves the event call.
  explicit EventSink(DocumentCompleteHandler onDocumentComplete);

  // Stops the handler: the control may hold the sink a little longer.
  void Detach() { onDocumentComplete_ = nullptr; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argumentError) override;

private:
  DocumentCompleteHandler onDocumentComplete_;
};

} // namespace vcl::win32::browser
