#include "web_browser.h"

#include "com_error.h"
#include "model/mail_address.h"
#include "new_window_rule.h"
#include "page_shortcuts.h"
#include "web_browser_peer.h"

#include <shellapi.h>

#include <utility>

namespace vcl::win32 {

using namespace browser;

WebBrowserPeer::WebBrowserPeer(TWebBrowser& browser, HWND parent)
    : host_(parent), site_(ComPtr<Site>::Adopt(new Site(host_.Handle()))),
      events_(ComPtr<EventSink>::Adopt(
          new EventSink([&browser](IDispatch* document, const String& url) {
            browser.DocumentCompleted(document, url);
          }))),
      outcome_(browser, [this] { return control_.Get(); }),
      creation_(host_.Handle(), [this] { CreateControl(); }) {
  events_->SetNavigationHandlers(
      {[this](IDispatch* where, const String& url) { outcome_.Begun(where, url); },
       [this](IDispatch* where, const String& url, LONG status) {
         outcome_.Failed(where, url, status);
       },
       [this](IDispatch* where, const String& url) { outcome_.Completed(where, url); }});
  events_->SetNewWindowHandler([this](const String& url, DWORD flags) {
    if (HandsOffNewWindow(url, flags)) {
      HandToTheShell(url);
    }
  });
  events_->SetMailLinkHandler(
      [this](const String& url) { HandToTheShell(WithoutAttachments(url)); });
  host_.KeyFilter = [this](MSG& message) { return TranslateKeyMessage(message); };
  host_.FrameActivation = [this](bool active) { FrameActivated(active); };
  host_.FocusWanted = [this] { FocusPage(); };
  // When the panel's window goes first, the control goes with it.
  host_.Destroying = [this] { Close(); };
  // What a screen reader calls the page's window.
  SetWindowTextW(host_.Handle(), browser.AccessibleName().c_str());
}

void WebBrowserPeer::CreateControl() {
  if (host_.Handle() == nullptr) {
    return; // its window went first
  }
  try {
    ole_.emplace();
    ThrowIfFailed(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject,
                                   reinterpret_cast<void**>(object_.Receive())));
    ThrowIfFailed(object_->SetClientSite(site_.Get()));
    connection_ = std::make_unique<EventConnection>(object_.Get(), DIID_DWebBrowserEvents2,
                                                    static_cast<IDispatch*>(events_.Get()));
    RECT area = host_.ClientRect();
    ThrowIfFailed(
        object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_.Get(), 0, host_.Handle(), &area));
    control_ = object_.As<IWebBrowser2>();
    inPlace_ = object_.As<IOleInPlaceObject>();
    activeObject_ = object_.As<IOleInPlaceActiveObject>();
    if (!control_ || !inPlace_) {
      ThrowIfFailed(E_NOINTERFACE);
    }
    ThrowIfFailed(control_->put_Silent(silent_ ? VARIANT_TRUE : VARIANT_FALSE));
    events_->SetEngineSendsNewWindow3(EngineSendsNewWindow3(control_.Get()));
  } catch (...) {
    Close();
    throw;
  }
  // What happened to the window while the control was not there yet: the
  // frame was activated, the window took the focus.
  HWND frame = GetAncestor(host_.Handle(), GA_ROOT);
  if (frame != nullptr && frame == GetActiveWindow()) {
    FrameActivated(true);
    if (GetFocus() == host_.Handle()) {
      FocusPage();
    }
  }
  if (pendingUrl_) {
    String url = *std::exchange(pendingUrl_, std::nullopt);
    Application->Guard([&] { Navigate(url); });
  }
}

WebBrowserPeer::~WebBrowserPeer() {
  Close();
}

// In this order: no more events, out of its window, closed, unsited, released.
void WebBrowserPeer::Close() {
  host_.KeyFilter = nullptr;
  host_.FrameActivation = nullptr;
  host_.FocusWanted = nullptr;
  events_->Detach();
  connection_.reset();
  if (inPlace_) {
    inPlace_->InPlaceDeactivate();
  }
  if (object_) {
    object_->Close(OLECLOSE_NOSAVE);
    object_->SetClientSite(nullptr);
  }
  site_->InPlaceFrame().ForgetActiveObject();
  activeObject_.Reset();
  inPlace_.Reset();
  control_.Reset();
  object_.Reset();
  // What the page copied through OLE is put on the clipboard for good: the
  // data object behind it goes with the program.
  if (ole_) {
    OleFlushClipboard();
  }
  ole_.reset();
}

void WebBrowserPeer::SetBounds(const TRect& rect) {
  host_.SetBounds(rect);
  if (inPlace_) {
    RECT area = host_.ClientRect();
    inPlace_->SetObjectRects(&area, &area);
  }
}

void WebBrowserPeer::SetVisible(bool visible) {
  host_.SetVisible(visible);
  HWND frame = GetAncestor(host_.Handle(), GA_ROOT);
  if (visible && !uiActive_ && frame != nullptr && frame == GetActiveWindow()) {
    ActivateUi();
  }
}

// Created, the control is only active in place; with its user interface
// active it takes the focus and handles the page's keys. It goes so far once
// it is shown in an active window (a hidden window is no place for the focus).
void WebBrowserPeer::ActivateUi() {
  if (!object_ || !IsWindowVisible(host_.Handle())) {
    return;
  }
  RECT area = host_.ClientRect();
  uiActive_ = SUCCEEDED(
      object_->DoVerb(OLEIVERB_UIACTIVATE, nullptr, site_.Get(), 0, host_.Handle(), &area));
}

// As a container's frame does: the active object hears of the frame's
// activation (it shows or hides its caret and selection, and takes the
// focus back on its own terms).
void WebBrowserPeer::FrameActivated(bool active) {
  if (active && !uiActive_) {
    ActivateUi();
  }
  if (IOleInPlaceActiveObject* object = ActiveObject()) {
    object->OnFrameWindowActivate(active ? TRUE : FALSE);
  }
}

// The control puts the focus on its document when it is activated; where it
// does not (an engine without a document), its own window takes it.
void WebBrowserPeer::FocusPage() {
  ActivateUi();
  HWND host = host_.Handle();
  HWND focus = GetFocus();
  if (host != nullptr && (focus == nullptr || !IsChild(host, focus))) {
    if (HWND control = GetWindow(host, GW_CHILD); control != nullptr) {
      ::SetFocus(control);
    }
  }
}

// The four optional arguments (flags, target frame, post data, headers) are left out.
void WebBrowserPeer::Navigate(const String& url) {
  if (!control_) {
    pendingUrl_ = url;
    return;
  }
  Bstr address(url);
  VARIANT none;
  VariantInit(&none);
  ThrowIfFailed(control_->Navigate(address.Get(), &none, &none, &none, &none));
}

void WebBrowserPeer::SetSilent(bool silent) {
  silent_ = silent;
  site_->SetSilent(silent);
  if (control_) {
    ThrowIfFailed(control_->put_Silent(silent ? VARIANT_TRUE : VARIANT_FALSE));
  }
}

// The user's default program for the address (the browser, the mail
// program), through the shell, as the launch button starts the client: where
// no program can open the address, the shell says so.
void WebBrowserPeer::HandToTheShell(const String& url) {
  ShellExecuteW(GetAncestor(host_.Handle(), GA_ROOT), L"open", url.c_str(), nullptr, nullptr,
                SW_SHOWNORMAL);
}

// The control's shortcuts that lead out of the page end here: taken, and
// given to no one.
bool WebBrowserPeer::TranslateKeyMessage(MSG& message) {
  if (IsRefusedShortcut(PageKeyOf(message))) {
    return true;
  }
  IOleInPlaceActiveObject* object = ActiveObject();
  return object != nullptr && object->TranslateAccelerator(&message) == S_OK;
}

// The object the control named through the frame, as the documentation has
// it; the control's own in-place active object until it names one.
IOleInPlaceActiveObject* WebBrowserPeer::ActiveObject() const {
  IOleInPlaceActiveObject* named = site_->InPlaceFrame().ActiveObject();
  return named != nullptr ? named : activeObject_.Get();
}

std::unique_ptr<backend::BrowserPeer> CreateWebBrowserPeer(TWebBrowser& browser, HWND parent) {
  return std::make_unique<WebBrowserPeer>(browser, parent);
}

bool TranslateBrowserAccelerator(MSG& message) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) {
    return false;
  }
  browser::HostWindow* host = browser::HostWindow::Containing(message.hwnd);
  return host != nullptr && host->KeyFilter && host->KeyFilter(message);
}

} // namespace vcl::win32
