// When the first page gives nothing, the web view shows a page of the
// program's own in its place (error_page.h) instead of the engine's English
// text or a blank page, and tells the browser control, whose model loads the
// page again by itself (LoadRetry). A first page gives nothing when it
// cannot be loaded (no network, the name not found, refused, a certificate
// that is not valid), when no answer has come within FirstLoadTimeout, when
// the server answers with an HTTP error and an empty page, and when the user
// stops it (Escape). A load that fails once a page of the web has been shown
// keeps the engine's own handling. The page for a page whose process ended
// unexpectedly is shown here too (page_process_watch.h decides when).
#pragma once

#include "gobject_ref.h"
#include "load_failure.h"
#include "vcl/shdocvw.h"

#include <webkit2/webkit2.h>

#include <optional>
#include <string>

namespace vcl::gtk {

inline constexpr int FirstLoadTimeout = 30'000; // milliseconds, from the request to its answer

class FailedLoads {
public:
  FailedLoads(WebKitWebView* view, TWebBrowser& browser);
  ~FailedLoads();
  FailedLoads(const FailedLoads&) = delete;
  FailedLoads& operator=(const FailedLoads&) = delete;

  // Loads an address: what comes next is no longer the error page.
  void Load(const std::string& uri);
  // Loads the page again: on the error page, the address that failed.
  void Reload();
  // Stops the load under way (Escape): a first page stopped so ends on the
  // error page. False when nothing loads (the key is then the page's).
  bool StopLoading();
  // Shows the page that says the page's process stopped, for `uri` (its
  // button loads it again), with the engine's reason in `detail`.
  void ShowCrashPage(const std::string& uri, const std::string& detail);
  // Whether the program's own error page is shown (or on its way).
  bool ErrorPageShown() const { return failedUri_.has_value(); }
  // The address the user is after: the one that failed while the error page
  // is shown, else the one last asked for.
  std::string Address() const;

private:
  static gboolean OnTlsErrors(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags,
                              gpointer self);
  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                               gpointer self);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer self);
  static void OnPageData(GObject* resource, GAsyncResult* result, gpointer self);
  bool FirstPage() const { return !pageShown_ || failedUri_.has_value(); }
  void ArmFirstLoadTimeout();
  void DisarmFirstLoadTimeout();
  void ShowErrorPage(LoadFailure failure, const std::string& uri, const std::string& detail);
  void PageArrived();

  WebKitWebView* view_;
  TWebBrowser& browser_;
  bool pageShown_ = false;               // a page of the web has been committed
  bool errorPageLoading_ = false;        // the next commit is the error page's
  std::optional<std::string> failedUri_; // while the error page is shown
  std::string certificateRejected_;      // the address whose certificate was refused
  std::string requested_;                // the address last asked for
  int status_ = 0;                       // the HTTP status of the page's answer under way
  int httpError_ = 0;                    // the status of a first page that is an HTTP error
  unsigned timeout_ = 0;                 // the first load's time-out
  GObjectRef<GCancellable> pageData_;    // reading an HTTP error's page
  SignalConnections signals_;
};

} // namespace vcl::gtk
