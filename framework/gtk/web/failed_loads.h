// When the page cannot be loaded at first (no network, the name not found,
// refused, timed out, a certificate that is not valid), the web view shows a
// page of the program's own in its place (error_page.h) instead of the
// engine's English text, and tells the browser control, whose model loads the
// page again by itself (LoadRetry). A load that fails once a page of the web
// has been shown keeps the engine's own handling.
#pragma once

#include "gobject_ref.h"
#include "vcl/shdocvw.h"

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace vcl::gtk {

class FailedLoads {
public:
  FailedLoads(WebKitWebView* view, TWebBrowser& browser);
  FailedLoads(const FailedLoads&) = delete;
  FailedLoads& operator=(const FailedLoads&) = delete;

  // Loads an address: what comes next is no longer the error page.
  void Load(const std::string& uri);
  // Loads the page again: on the error page, the address that failed.
  void Reload();
  // Whether the program's own error page is shown (or on its way).
  bool ErrorPageShown() const { return failedUri_.has_value(); }

private:
  static gboolean OnTlsErrors(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags,
                              gpointer self);
  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                               gpointer self);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);

  WebKitWebView* view_;
  TWebBrowser& browser_;
  bool pageShown_ = false;               // a page of the web has been committed
  bool errorPageLoading_ = false;        // the next commit is the error page's
  std::optional<std::string> failedUri_; // while the error page is shown
  std::string certificateRejected_;      // the address whose certificate was refused
  SignalConnections signals_;
};

} // namespace vcl::gtk
