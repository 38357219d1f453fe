// The web browser control.
#pragma once

#include "vcl/controls.h"

#ifdef _WIN32
#include <oaidl.h>
#else
struct IDispatch; // the page's automation object; opaque here
#endif

namespace vcl {

using TWebBrowserDocumentComplete =
    std::function<void(TObject* ASender, IDispatch* pDisp, const String& URL)>;

namespace backend {
class BrowserPeer;
}
class LoadRetry;

// Why the page could not be loaded.
enum class TNavigateFailure {
  Network,     // no network, the name not found, refused, timed out
  Certificate, // the site's certificate is not valid: never loaded again by itself
  Refused,     // the server said no (HTTP 4xx): never loaded again by itself
};

// Shows web pages. Its window handle is the parent of the windows that receive
// the page's mouse and keyboard input.
class TWebBrowser : public TWinControl {
public:
  explicit TWebBrowser(TComponent* owner);
  ~TWebBrowser() override;

  // No dialog boxes of the engine's own (script errors, alerts, prompts).
  Property<bool> Silent{this};
  TWebBrowserDocumentComplete OnDocumentComplete;

  // Starts loading the address and returns at once.
  void Navigate(const String& url);
  const String& LocationURL() const { return locationUrl_; }

  // Reported by the backend when a document has finished loading (an error
  // page the control shows in place of the page too).
  void DocumentCompleted(IDispatch* document, const String& url);
  // Reported by the backend about the page's own (top-level) loads, so that a
  // page that could not be loaded is loaded again by itself (LoadRetry).
  void NavigateFailed(const String& url, TNavigateFailure failure);
  void NavigateSucceeded();
  void ApplyLayout(const ControlLayout& layout, const FormBindings& bindings) override;
  void PropertyChanged(const void* property) override;

protected:
  std::unique_ptr<backend::ControlPeer> CreatePeer() override;

private:
  backend::BrowserPeer* BrowserPeer() const;
  String locationUrl_;
  std::unique_ptr<LoadRetry> retry_;
};

} // namespace vcl
