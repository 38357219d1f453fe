// The WebBrowser ActiveX control hosted in place in a window of its own.
#pragma once

#include "backend.h"
#include "browser_com.h"
#include "browser_connection.h"
#include "browser_events.h"
#include "browser_host_window.h"
#include "browser_site.h"
#include "com_apartment.h"
#include "vcl/shdocvw.h"

#include <exdisp.h>

#include <memory>

namespace vcl::win32 {

class WebBrowserPeer final : public backend::BrowserPeer {
public:
  // Creates the control in a new child window of `parent` and activates it in
  // place.
  WebBrowserPeer(TWebBrowser& browser, HWND parent);
  ~WebBrowserPeer() override;

  // The host window; the control's own windows lie below it.
  HWND Handle() const override { return host_.Handle(); }
  void SetBounds(const TRect& rect) override;
  void SetVisible(bool visible) override;
  void SetText(const String&) override {}
  void Navigate(const String& url) override;
  void SetSilent(bool silent) override;

  IWebBrowser2* Control() const { return control_.Get(); }
  // What the control reports its events to.
  IDispatch* EventReceiver() const { return events_.Get(); }
  // Offers a keyboard message to the in-place active control; true when it took it.
  bool TranslateKeyMessage(MSG& message);

private:
  // Takes the control down; the peer is inert afterwards.
  void Close();
  // The control with its full user interface: it takes the keyboard.
  void ActivateUi();
  // The top-level window around the control was activated or deactivated.
  void FrameActivated(bool active);
  // The keyboard goes to the page.
  void FocusPage();

  // The control needs OLE before the program's own OleInitialize, which comes
  // later in its creation handler; the calls nest.
  OleApartment ole_;
  browser::HostWindow host_;
  browser::ComPtr<browser::Site> site_;
  browser::ComPtr<browser::EventSink> events_;
  browser::ComPtr<IOleObject> object_;
  std::unique_ptr<browser::EventConnection> connection_;
  browser::ComPtr<IOleInPlaceObject> inPlace_;
  browser::ComPtr<IOleInPlaceActiveObject> activeObject_;
  browser::ComPtr<IWebBrowser2> control_;
  bool uiActive_ = false;
};

} // namespace vcl::win32
