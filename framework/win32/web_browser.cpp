#include "web_browser.h"

#include "com_error.h"
#include "web_browser_peer.h"

namespace vcl::win32 {

using namespace browser;

WebBrowserPeer::WebBrowserPeer(TWebBrowser& browser, HWND parent)
    : host_(parent), site_(ComPtr<Site>::Adopt(new Site(host_.Handle()))),
      events_(ComPtr<EventSink>::Adopt(
          new EventSink([&browser](IDispatch* document, const String& url) {
            browser.DocumentCompleted(document, url);
          }))) {
  try {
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
  } catch (...) {
    Close();
    throw;
  }
  host_.KeyFilter = [this](MSG& message) { return TranslateKeyMessage(message); };
  // When the panel's window goes first, the control goes with it.
  host_.Destroying = [this] { Close(); };
}

WebBrowserPeer::~WebBrowserPeer() {
  Close();
}

// In this order: no more events, out of its window, closed, unsited, released.
void WebBrowserPeer::Close() {
  host_.KeyFilter = nullptr;
  events_->Detach();
  connection_.reset();
  if (inPlace_) {
    inPlace_->InPlaceDeactivate();
  }
  if (object_) {
    object_->Close(OLECLOSE_NOSAVE);
    object_->SetClientSite(nullptr);
  }
  activeObject_.Reset();
  inPlace_.Reset();
  control_.Reset();
  object_.Reset();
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
}

// The four optional arguments (flags, target frame, post data, headers) are left out.
void WebBrowserPeer::Navigate(const String& url) {
  if (!control_) {
    return;
  }
  Bstr address(url);
  VARIANT none;
  VariantInit(&none);
  ThrowIfFailed(control_->Navigate(address.Get(), &none, &none, &none, &none));
}

void WebBrowserPeer::SetSilent(bool silent) {
  site_->SetSilent(silent);
  if (control_) {
    ThrowIfFailed(control_->put_Silent(silent ? VARIANT_TRUE : VARIANT_FALSE));
  }
}

bool WebBrowserPeer::TranslateKeyMessage(MSG& message) {
  return activeObject_ && activeObject_->TranslateAccelerator(&message) == S_OK;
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
