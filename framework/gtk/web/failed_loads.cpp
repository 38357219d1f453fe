#include "failed_loads.h"
#include "error_page.h"
#include "network_watch.h"
#include "page_report.h"
#include "peers.h"
#include "timers.h"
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

// Whether a page's data shows nothing: empty, or blanks only (the engine
// hands an empty page over as one NUL byte).
bool PrintsNothing(const guchar* data, gsize length) {
  for (gsize i = 0; i < length; ++i) {
    if (data[i] != '\0' && !g_ascii_isspace(data[i])) {
      return false;
    }
  }
  return true;
}

} // namespace

FailedLoads::FailedLoads(WebKitWebView* view, TWebBrowser& browser)
    : view_(view), browser_(browser) {
  signals_.Connect(view, "load-failed-with-tls-errors", G_CALLBACK(&FailedLoads::OnTlsErrors),
                   this);
  signals_.Connect(view, "load-failed", G_CALLBACK(&FailedLoads::OnLoadFailed), this);
  signals_.Connect(view, "load-changed", G_CALLBACK(&FailedLoads::OnLoadChanged), this);
  // After the navigation rules': a response they let through.
  signals_.Connect(view, "decide-policy", G_CALLBACK(&FailedLoads::OnDecidePolicy), this);
}

// The page's answer, as it arrives: its status is known here, before it
// replaces anything.
gboolean FailedLoads::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self) {
  const WebKitFunctions& webkit = WebKit();
  auto* response = reinterpret_cast<WebKitResponsePolicyDecision*>(decision);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE &&
      webkit.response_policy_decision_is_main_frame_main_resource(response)) {
    WebKitURIResponse* answer = webkit.response_policy_decision_get_response(response);
    static_cast<FailedLoads*>(self)->status_ =
        answer != nullptr ? int(webkit.uri_response_get_status_code(answer)) : 0;
  }
  return FALSE; // the engine's own decision
}

FailedLoads::~FailedLoads() {
  DisarmFirstLoadTimeout();
  if (pageData_) {
    g_cancellable_cancel(pageData_.Get());
  }
}

std::string FailedLoads::Address() const {
  return failedUri_ ? *failedUri_ : requested_;
}

// A load asked for while the error page is on its way (a retry as the network
// returns) takes its place: its commit is the page's.
void FailedLoads::Load(const std::string& uri) {
  errorPageLoading_ = false;
  requested_ = uri;
  if (FirstPage()) {
    ArmFirstLoadTimeout();
  }
  WebKit().web_view_load_uri(view_, uri.c_str());
}

// The engine reloads an error page's failed address, not the page itself.
void FailedLoads::Reload() {
  errorPageLoading_ = false;
  if (FirstPage()) {
    ArmFirstLoadTimeout();
  }
  WebKit().web_view_reload(view_);
}

bool FailedLoads::StopLoading() {
  const WebKitFunctions& webkit = WebKit();
  if (!webkit.web_view_is_loading(view_)) {
    return false;
  }
  if (FirstPage() && !errorPageLoading_) {
    // Stopped, the load would leave a blank page with no way back but F5.
    ShowErrorPage(LoadFailure::Stopped, Address(), "错误代码：stopped");
  } else {
    webkit.web_view_stop_loading(view_);
  }
  return true;
}

void FailedLoads::ShowCrashPage(const std::string& uri, const std::string& detail) {
  ShowErrorPage(LoadFailure::Crashed, uri, detail);
}

void FailedLoads::ShowErrorPage(LoadFailure failure, const std::string& uri,
                                const std::string& detail) {
  DisarmFirstLoadTimeout();
  httpError_ = 0;
  if (pageData_) {
    g_cancellable_cancel(pageData_.Get());
    pageData_ = {};
  }
  failedUri_ = uri;
  errorPageLoading_ = true;
  // Takes the place of any load under way.
  WebKit().web_view_load_alternate_html(view_, ErrorPageHtml(failure, uri, detail).c_str(),
                                        uri.c_str(), nullptr);
  if (failure == LoadFailure::Crashed) {
    return; // loaded again by itself only as page_process_watch.h says
  }
  TNavigateFailure reported = failure == LoadFailure::Certificate ? TNavigateFailure::Certificate
                              : failure == LoadFailure::Refused   ? TNavigateFailure::Refused
                                                                  : TNavigateFailure::Network;
  String url = FromUtf8(uri);
  Application->Guard([&] { browser_.NavigateFailed(url, reported); });
}

void FailedLoads::ArmFirstLoadTimeout() {
  DisarmFirstLoadTimeout();
  timeout_ = StartTimer(FirstLoadTimeout, [this] {
    timeout_ = 0;
    ShowErrorPage(LoadFailure::NoAnswer, Address(),
                  "错误代码：no answer in " + std::to_string(FirstLoadTimeout / 1000) + " s");
  });
}

void FailedLoads::DisarmFirstLoadTimeout() {
  StopTimer(std::exchange(timeout_, 0));
}

// The engine reports the refused certificate first, then the failed load.
gboolean FailedLoads::OnTlsErrors(WebKitWebView*, gchar* uri, GTlsCertificate*,
                                  GTlsCertificateFlags, gpointer self) {
  static_cast<FailedLoads*>(self)->certificateRejected_ = uri;
  return FALSE;
}

gboolean FailedLoads::OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                   gpointer self) {
  auto* me = static_cast<FailedLoads*>(self);
  if (!me->FirstPage()) {
    return FALSE; // away from a shown page: the view's navigation rules decide
  }
  bool certificate = std::exchange(me->certificateRejected_, std::string()) == uri;
  std::optional<LoadFailure> failure =
      ClassifyLoadFailure(EngineErrorOf(error, certificate), NetworkAvailable());
  if (!failure) {
    return FALSE;
  }
  me->ShowErrorPage(*failure, uri, DetailOf(error));
  return TRUE;
}

void FailedLoads::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* me = static_cast<FailedLoads*>(self);
  const WebKitFunctions& webkit = WebKit();
  if (event == WEBKIT_LOAD_COMMITTED) {
    if (std::exchange(me->errorPageLoading_, false)) {
      return;
    }
    me->DisarmFirstLoadTimeout();
    // The server sent a document. An HTTP error with nothing in it is no
    // page: that is known once it has all arrived.
    int status = std::exchange(me->status_, 0);
    if (me->FirstPage() && status >= 400) {
      const gchar* uri = webkit.web_view_get_uri(view);
      me->httpError_ = status;
      me->failedUri_ = uri != nullptr ? uri : me->requested_;
      return;
    }
    me->PageArrived();
  } else if (event == WEBKIT_LOAD_FINISHED && me->httpError_ != 0 && !me->errorPageLoading_) {
    WebKitWebResource* resource = webkit.web_view_get_main_resource(view);
    if (resource == nullptr) {
      me->ShowErrorPage(ClassifyHttpError(me->httpError_), me->Address(),
                        "错误代码：HTTP " + std::to_string(me->httpError_));
      return;
    }
    me->pageData_ = GObjectRef<GCancellable>::Take(g_cancellable_new());
    webkit.web_resource_get_data(resource, me->pageData_.Get(), &FailedLoads::OnPageData, me);
  } else if (event == WEBKIT_LOAD_FINISHED && me->failedUri_ && !me->errorPageLoading_) {
    ReportErrorPage(view);
  }
}

// The page of a first load that is an HTTP error has arrived: shown if it
// says something, else the error page takes its place.
void FailedLoads::OnPageData(GObject* resource, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  gsize length = 0;
  guchar* data = WebKit().web_resource_get_data_finish(
      reinterpret_cast<WebKitWebResource*>(resource), result, &length, &error);
  bool blank = PrintsNothing(data, data != nullptr ? length : 0);
  g_free(data);
  bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  g_clear_error(&error);
  if (cancelled) {
    return; // another load, or the view has gone: `self` may be gone too
  }
  auto* me = static_cast<FailedLoads*>(self);
  me->pageData_ = {};
  int status = std::exchange(me->httpError_, 0);
  if (status == 0) {
    return;
  }
  if (!blank) {
    me->PageArrived(); // the server's own page for its error
    return;
  }
  me->ShowErrorPage(ClassifyHttpError(status), me->Address(),
                    "错误代码：HTTP " + std::to_string(status));
}

void FailedLoads::PageArrived() {
  pageShown_ = true;
  failedUri_.reset();
  Application->Guard([&] { browser_.NavigateSucceeded(); });
}

} // namespace vcl::gtk
