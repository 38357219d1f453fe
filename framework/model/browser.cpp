#include "model/backend.h"
#include "model/load_retry.h"
#include "vcl/forms.h"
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
  if (retry_) {
    retry_->Stop(); // the program asks for a page of its own choice
  }
  BrowserPeer()->Navigate(url);
}

void TWebBrowser::DocumentCompleted(IDispatch* document, const String& url) {
  locationUrl_ = url;
  if (OnDocumentComplete) {
    OnDocumentComplete(this, document, url);
  }
}

void TWebBrowser::NavigateFailed(const String& url, TNavigateFailure failure) {
  if (!retry_) {
    retry_ = std::make_unique<LoadRetry>(
        [this](const String& again) {
          if (HandleAllocated()) {
            BrowserPeer()->Navigate(again);
          }
        },
        [this] {
          TForm* form = ParentForm();
          return form != nullptr && form->WindowState == TWindowState::wsMinimized;
        });
  }
  retry_->Failed(url, failure);
}

void TWebBrowser::NavigateSucceeded() {
  if (retry_) {
    retry_->Stop();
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
