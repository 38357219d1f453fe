#include "failed_loads.h"
#include "error_page.h"
#include "network_watch.h"
#include "page_report.h"
#include "peers.h"
#include "webkit_library.h"

#include <utility>

namespace vcl::gtk {
namespace {

EngineError EngineErrorOf(const GError* error, bool certificateRejected) {
  const WebKitFunctions& webkit = WebKit();
  ErrorDomain domain = ErrorDomain::Other;
  if (error->domain == webkit.network_error_quark()) {
    domain = ErrorDomain::EngineNetwork;
  } else if (error->domain == webkit.policy_error_quark()) {
    domain = ErrorDomain::EnginePolicy;
  } else if (g_str_has_prefix(g_quark_to_string(error->domain), "WebKit")) {
    domain = ErrorDomain::EngineOther;
  } else if (error->domain == G_IO_ERROR) {
    domain = ErrorDomain::Io;
  } else if (error->domain == G_RESOLVER_ERROR) {
    domain = ErrorDomain::Resolver;
  } else if (error->domain == G_TLS_ERROR) {
    domain = ErrorDomain::Tls;
  }
  return {domain, error->code, certificateRejected};
}

// The engine's code for the detail line: no English sentence.
std::string DetailOf(const GError* error) {
  return std::string("错误代码：") + g_quark_to_string(error->domain) + " " +
         std::to_string(error->code);
}

} // namespace

FailedLoads::FailedLoads(WebKitWebView* view, TWebBrowser& browser)
    : view_(view), browser_(browser) {
  signals_.Connect(view, "load-failed-with-tls-errors", G_CALLBACK(&FailedLoads::OnTlsErrors),
                   this);
  signals_.Connect(view, "load-failed", G_CALLBACK(&FailedLoads::OnLoadFailed), this);
  signals_.Connect(view, "load-changed", G_CALLBACK(&FailedLoads::OnLoadChanged), this);
}

// A load asked for while the error page is on its way (a retry as the network
// returns) takes its place: its commit is the page's.
void FailedLoads::Load(const std::string& uri) {
  errorPageLoading_ = false;
  WebKit().web_view_load_uri(view_, uri.c_str());
}

// The engine reloads an error page's failed address, not the page itself.
void FailedLoads::Reload() {
  errorPageLoading_ = false;
  WebKit().web_view_reload(view_);
}

// The engine reports the refused certificate first, then the failed load.
gboolean FailedLoads::OnTlsErrors(WebKitWebView*, gchar* uri, GTlsCertificate*,
                                  GTlsCertificateFlags, gpointer self) {
  static_cast<FailedLoads*>(self)->certificateRejected_ = uri;
  return FALSE;
}

gboolean FailedLoads::OnLoadFailed(WebKitWebView* view, WebKitLoadEvent, gchar* uri, GError* error,
                                   gpointer self) {
  auto* me = static_cast<FailedLoads*>(self);
  if (me->pageShown_ && !me->failedUri_) {
    return FALSE; // away from a shown page: the view's navigation rules decide
  }
  bool certificate = std::exchange(me->certificateRejected_, std::string()) == uri;
  std::optional<LoadFailure> failure =
      ClassifyLoadFailure(EngineErrorOf(error, certificate), NetworkAvailable());
  if (!failure) {
    return FALSE;
  }
  me->failedUri_ = uri;
  me->errorPageLoading_ = true;
  WebKit().web_view_load_alternate_html(view, ErrorPageHtml(*failure, uri, DetailOf(error)).c_str(),
                                        uri, nullptr);
  String url = FromUtf8(uri);
  TNavigateFailure reported = *failure == LoadFailure::Certificate ? TNavigateFailure::Certificate
                                                                   : TNavigateFailure::Network;
  Application->Guard([&] { me->browser_.NavigateFailed(url, reported); });
  return TRUE;
}

void FailedLoads::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* me = static_cast<FailedLoads*>(self);
  if (event == WEBKIT_LOAD_COMMITTED) {
    if (std::exchange(me->errorPageLoading_, false)) {
      return;
    }
    // The server sent a document: the page is there.
    me->pageShown_ = true;
    me->failedUri_.reset();
    Application->Guard([&] { me->browser_.NavigateSucceeded(); });
  } else if (event == WEBKIT_LOAD_FINISHED && me->failedUri_ && !me->errorPageLoading_) {
    ReportErrorPage(view);
  }
}

} // namespace vcl::gtk
