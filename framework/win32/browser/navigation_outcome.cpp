#include "navigation_outcome.h"

#include "browser_com.h"

#include <wininet.h>

namespace vcl::win32 {
namespace {

// The control's own pages: its error pages among them.
bool IsControlPage(const String& url) {
  return url.rfind(L"res:", 0) == 0;
}

// urlmon's codes (INET_E_...), as <urlmon.h> names them.
constexpr LONG InetCodeBase = static_cast<LONG>(0x800C0000);
constexpr LONG InetSecurityProblem = static_cast<LONG>(0x800C000E);
constexpr LONG InetInvalidCertificate = static_cast<LONG>(0x800C0019);
constexpr LONG InetUnknownProtocol = static_cast<LONG>(0x800C000D);
constexpr LONG InetTerminatedBind = static_cast<LONG>(0x800C0018);

bool IsCertificateError(DWORD wininetError) {
  switch (wininetError) {
  case ERROR_INTERNET_SEC_CERT_DATE_INVALID:
  case ERROR_INTERNET_SEC_CERT_CN_INVALID:
  case ERROR_INTERNET_INVALID_CA:
  case ERROR_INTERNET_SEC_CERT_ERRORS:
  case ERROR_INTERNET_SEC_CERT_NO_REV:
  case ERROR_INTERNET_SEC_CERT_REV_FAILED:
  case ERROR_INTERNET_SEC_INVALID_CERT:
  case ERROR_INTERNET_SEC_CERT_REVOKED:
    return true;
  default:
    return false;
  }
}

} // namespace

std::optional<TNavigateFailure> NavigateFailureOf(LONG status) {
  if (status >= 100 && status < 600) {
    return std::nullopt; // an HTTP status: the server answered with a page of its own
  }
  switch (status) {
  case E_ABORT:
  case InetTerminatedBind:  // stopped, or handed to a download
  case InetUnknownProtocol: // not an address of the web
    return std::nullopt;
  case InetSecurityProblem:
  case InetInvalidCertificate:
    return TNavigateFailure::Certificate;
  default:
    break;
  }
  // WinINet's own codes, plain or as HRESULTs.
  DWORD code = HRESULT_FACILITY(status) == FACILITY_WIN32 ? HRESULT_CODE(status)
                                                          : static_cast<DWORD>(status);
  if (IsCertificateError(code)) {
    return TNavigateFailure::Certificate;
  }
  bool urlmon = (status & static_cast<LONG>(0xFFFF0000)) == InetCodeBase;
  bool wininet = code >= INTERNET_ERROR_BASE && code <= INTERNET_ERROR_LAST;
  if (urlmon || wininet) {
    return TNavigateFailure::Network;
  }
  return std::nullopt;
}

NavigationOutcome::NavigationOutcome(TWebBrowser& browser, std::function<IWebBrowser2*()> control)
    : browser_(browser), control_(std::move(control)) {}

bool NavigationOutcome::IsPage(IDispatch* where) const {
  IWebBrowser2* control = control_();
  if (where == nullptr || control == nullptr) {
    return false;
  }
  // The same object whatever interface it came through.
  browser::ComPtr<IUnknown> a, b;
  where->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(a.Receive()));
  control->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(b.Receive()));
  return a && a.Get() == b.Get();
}

void NavigationOutcome::Begun(IDispatch* where, const String& url) {
  if (IsPage(where) && !IsControlPage(url)) {
    failed_ = false;
  }
}

void NavigationOutcome::Failed(IDispatch* where, const String& url, LONG status) {
  if (!IsPage(where)) {
    return; // a frame's error leaves the page as it is
  }
  if (std::optional<TNavigateFailure> failure = NavigateFailureOf(status)) {
    failed_ = true;
    browser_.NavigateFailed(url, *failure);
  }
}

void NavigationOutcome::Completed(IDispatch* where, const String& url) {
  if (IsPage(where) && !failed_ && !IsControlPage(url)) {
    browser_.NavigateSucceeded();
  }
}

} // namespace vcl::win32
