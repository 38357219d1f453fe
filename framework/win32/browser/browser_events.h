// The receiver of the browser control's DWebBrowserEvents2: the completion of
// a document, and the course of each load (begun, failed, completed), from
// which the page's own loads are told apart from its frames'. Other events
// are ignored.
#pragma once

#include "browser_com.h"

#include <functional>

namespace vcl::win32::browser {

class EventSink final : public ComObject<InvokedByNumber> {
public:
  using DocumentCompleteHandler = std::function<void(IDispatch* document, const String& url)>;

  // The handler runs on behalf of the message loop: what it raises is shown or
  // kept by the application and never leaves the event call.
  explicit EventSink(DocumentCompleteHandler onDocumentComplete);

  // `where`: the browser object of the page or frame that loads.
  struct NavigationHandlers {
    std::function<void(IDispatch* where, const String& url)> Begun;               // BeforeNavigate2
    std::function<void(IDispatch* where, const String& url, LONG status)> Failed; // NavigateError
    std::function<void(IDispatch* where, const String& url)> Completed; // NavigateComplete2
  };
  void SetNavigationHandlers(NavigationHandlers handlers) { navigation_ = std::move(handlers); }

  // Stops the handlers: the control may hold the sink a little longer.
  void Detach() {
    onDocumentComplete_ = nullptr;
    navigation_ = {};
  }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  // IDispatch
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argumentError) override;

private:
  HRESULT Navigation(DISPID id, const DISPPARAMS& parameters);

  DocumentCompleteHandler onDocumentComplete_;
  NavigationHandlers navigation_;
};

} // namespace vcl::win32::browser
