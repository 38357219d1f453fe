// The receiver of the browser control's DWebBrowserEvents2: the completion of
// a document, the course of each load (begun, failed, completed), from which
// the page's own loads are told apart from its frames', and the page's
// requests for new windows, which are always cancelled. Other events are
// ignored.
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

  // A new window the page asked for (NewWindow3), cancelled before the
  // handler hears of it: its address and its NWMF flags.
  using NewWindowHandler = std::function<void(const String& url, DWORD flags)>;
  void SetNewWindowHandler(NewWindowHandler handler) { onNewWindow_ = std::move(handler); }
  // A mail address the page navigates to (BeforeNavigate2), cancelled
  // before the handler hears of it: the control never hands it on itself.
  using MailLinkHandler = std::function<void(const String& url)>;
  void SetMailLinkHandler(MailLinkHandler handler) { onMailLink_ = std::move(handler); }
  // Whether the engine reports new windows with NewWindow3 (every engine
  // since Windows XP SP2). Until told so, the sink cancels NewWindow2 too,
  // the older event, which carries no address; an engine with NewWindow3
  // sends that instead, and cancelling NewWindow2 there could keep it back.
  void SetEngineSendsNewWindow3(bool sends) { engineSendsNewWindow3_ = sends; }

  // Stops the handlers: the control may hold the sink a little longer.
  void Detach() {
    onDocumentComplete_ = nullptr;
    navigation_ = {};
    onNewWindow_ = nullptr;
    onMailLink_ = nullptr;
  }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  // IDispatch
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argumentError) override;

private:
  HRESULT Navigation(DISPID id, const DISPPARAMS& parameters);
  HRESULT NewWindow(DISPID id, const DISPPARAMS& parameters);

  DocumentCompleteHandler onDocumentComplete_;
  NavigationHandlers navigation_;
  NewWindowHandler onNewWindow_;
  MailLinkHandler onMailLink_;
  bool engineSendsNewWindow3_ = false;
};

// Whether the control's event interface, as its type library describes it,
// has NewWindow3.
bool EngineSendsNewWindow3(IDispatch* control);

} // namespace vcl::win32::browser
