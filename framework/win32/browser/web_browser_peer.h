// The WebBrowser ActiveX control hosted in place in a window of its own.
#pragma once

#include "after_shown.h"
#include "browser_com.h"
#include "browser_connection.h"
#include "browser_events.h"
#include "browser_host_window.h"
#include "browser_site.h"
#include "com_apartment.h"
#include "model/backend.h"
#include "navigation_outcome.h"
#include "vcl/shdocvw.h"

#include <exdisp.h>

#include <memory>
#include <optional>

namespace vcl::win32 {

class WebBrowserPeer final : public backend::BrowserPeer {
public:
  // Makes the control's window, a new child window of `parent`. The control
  // itself is created there and activated in place once the form around it is
  // on the screen (loading the engine takes longer than showing a window);
  // what is asked of it before (the page to open) waits for it.
  WebBrowserPeer(TWebBrowser& browser, HWND parent);
  ~WebBrowserPeer() override;

  // The host window; the control's own windows lie below it.
  HWND Handle() const override { return host_.Handle(); }
  void SetBounds(const TRect& rect) override;
  void SetVisible(bool visible) override;
  void SetText(const String&) override {}
  // The keyboard goes to the page (F6 from the title bar).
  void SetFocus() override { FocusPage(); }
  void Navigate(const String& url) override;
  void SetSilent(bool silent) override;

  // The control, once created; else nullptr.
  IWebBrowser2* Control() const { return control_.Get(); }
  // What the control reports its events to.
  IDispatch* EventReceiver() const { return events_.Get(); }
  // Offers a keyboard message to the in-place active control; true when it
  // took it, or when the key is a shortcut of the control that the program
  // refuses (page_shortcuts.h).
  bool TranslateKeyMessage(MSG& message);

private:
  // Creates the control and opens the page asked for so far. A control that
  // cannot be created raises, out of the message loop: the program cannot
  // go on without it.
  void CreateControl();
  // Takes the control down; the peer is inert afterwards.
  void Close();
  // The control with its full user interface: it takes the keyboard.
  void ActivateUi();
  // The top-level window around the control was activated or deactivated.
  void FrameActivated(bool active);
  // The keyboard goes to the page.
  void FocusPage();
  // An address for the user's default program (a new window the user asked
  // for, a mail link), given to it through the shell.
  void HandToTheShell(const String& url);
  // The in-place active object: it hears of the frame's activation and is
  // offered the keys. nullptr before the control exists.
  IOleInPlaceActiveObject* ActiveObject() const;

  // OLE for the control, from its creation; nested in the program's own.
  std::optional<OleApartment> ole_;
  browser::HostWindow host_;
  browser::ComPtr<browser::Site> site_;
  browser::ComPtr<browser::EventSink> events_;
  NavigationOutcome outcome_; // the page's loads, for the model to retry a failed one
  browser::ComPtr<IOleObject> object_;
  std::unique_ptr<browser::EventConnection> connection_;
  browser::ComPtr<IOleInPlaceObject> inPlace_;
  browser::ComPtr<IOleInPlaceActiveObject> activeObject_;
  browser::ComPtr<IWebBrowser2> control_;
  bool uiActive_ = false;
  bool silent_ = false;
  std::optional<String> pendingUrl_; // the last address asked for before the control existed
  AfterShown creation_;
};

} // namespace vcl::win32
