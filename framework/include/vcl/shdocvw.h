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

  // Reported by the backend when a document has finished loading.
  void DocumentCompleted(IDispatch* document, const String& url);
  void ApplyLayout(const ControlLayout& layout, const FormBindings& bindings) override;
  void PropertyChanged(const void* property) override;

protected:
  std::unique_ptr<backend::ControlPeer> CreatePeer() override;

private:
  backend::BrowserPeer* BrowserPeer() const;
  String locationUrl_;
};

} // namespace vcl
