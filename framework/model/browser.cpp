#include "backend.h"
#include "vcl/shdocvw.h"

namespace vcl {

TWebBrowser::TWebBrowser(TComponent* owner) : TWinControl(owner) {}
TWebBrowser::~TWebBrowser() = default;

backend::BrowserPeer* TWebBrowser::BrowserPeer() const {
  return static_cast<backend::BrowserPeer*>(Peer());
}

void TWebBrowser::Navigate(const String& url) {
  if (!HandleAllocated()) {
    CreateHandle();
  }
  locationUrl_ = url;
  BrowserPeer()->Navigate(url);
}

void TWebBrowser::DocumentCompleted(IDispatch* document, const String& url) {
  locationUrl_ = url;
  if (OnDocumentComplete) {
    OnDocumentComplete(this, document, url);
  }
}

void TWebBrowser::PropertyChanged(const void* property) {
  if (property == &Silent && HandleAllocated()) {
    BrowserPeer()->SetSilent(Silent);
  }
  TWinControl::PropertyChanged(property);
}

std::unique_ptr<backend::ControlPeer> TWebBrowser::CreatePeer() {
  auto peer = backend::TheBackend().CreateBrowserPeer(*this, *Parent()->Peer());
  peer->SetSilent(Silent);
  return peer;
}

} // namespace vcl
