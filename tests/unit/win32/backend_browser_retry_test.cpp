// A page that could not be loaded is loaded again by itself: the control's
// NavigateError of the page (not a frame's) starts the model's retries, which
// a network-change notification carries out and a completed load ends. (The
// growing interval is the model's rule, tested on the headless world's
// clock; here the control's own navigations under Wine would mix with it.) Under Wine the control
// reports no errors of its own, so its events are played to the peer's receiver as the control
// calls them, and the network list manager's to the program's receiver.
#include "Unit1.h"
#include "backend_browser_support.h"
#include "backend_window_support.h"
#include "browser/navigation_outcome.h"
#include "browser/network_watch.h"
#include "browser/web_browser_peer.h"

#include <exdispid.h>
#include <gtest/gtest.h>
#include <wininet.h>

#include <optional>

using namespace vcl;
using backend_testing::RunLoopUntil;
using browser_testing::LoopbackHttpServer;

namespace {

// A control event's arguments, last first as the control passes them: the
// browser object, the address as a reference to a variant, then those the
// event has besides (NavigateError: frame, status code, cancel).
class EventCall {
public:
  EventCall(IDispatch* where, const std::wstring& url, LONG status = 0) {
    VariantInit(&url_);
    V_VT(&url_) = VT_BSTR;
    V_BSTR(&url_) = SysAllocString(url.c_str());
    VariantInit(&status_);
    V_VT(&status_) = VT_I4;
    V_I4(&status_) = status;
    for (VARIANT& argument : arguments_) {
      VariantInit(&argument);
    }
    V_VT(&arguments_[0]) = VT_BYREF | VT_BOOL; // cancel
    V_BOOLREF(&arguments_[0]) = &cancel_;
    V_VT(&arguments_[1]) = VT_BYREF | VT_VARIANT; // status code
    V_VARIANTREF(&arguments_[1]) = &status_;
    where_ = where;
  }
  ~EventCall() { VariantClear(&url_); }

  HRESULT NavigateError(IDispatch* sink) {
    V_VT(&arguments_[3]) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&arguments_[3]) = &url_;
    V_VT(&arguments_[4]) = VT_DISPATCH;
    V_DISPATCH(&arguments_[4]) = where_;
    return Send(sink, DISPID_NAVIGATEERROR, 5, arguments_);
  }
  HRESULT BeforeNavigate(IDispatch* sink) {
    VARIANT seven[7];
    for (VARIANT& argument : seven) {
      VariantInit(&argument);
    }
    V_VT(&seven[5]) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&seven[5]) = &url_;
    V_VT(&seven[6]) = VT_DISPATCH;
    V_DISPATCH(&seven[6]) = where_;
    return Send(sink, DISPID_BEFORENAVIGATE2, 7, seven);
  }
  HRESULT NavigateComplete(IDispatch* sink) {
    VARIANT two[2];
    V_VT(&two[0]) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&two[0]) = &url_;
    V_VT(&two[1]) = VT_DISPATCH;
    V_DISPATCH(&two[1]) = where_;
    return Send(sink, DISPID_NAVIGATECOMPLETE2, 2, two);
  }

private:
  static HRESULT Send(IDispatch* sink, DISPID id, UINT count, VARIANT* arguments) {
    DISPPARAMS parameters{arguments, nullptr, count, 0};
    return sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr);
  }

  IDispatch* where_ = nullptr;
  VARIANT url_;
  VARIANT status_;
  VARIANT_BOOL cancel_ = VARIANT_FALSE;
  VARIANT arguments_[5];
};

// A frame's browser object: another object than the page's.
class FrameObject final : public win32::browser::ComObject<win32::browser::InvokedByNumber> {
public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      return Give(static_cast<IDispatch*>(this), out);
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return S_OK;
  }
};

constexpr LONG CannotConnect = static_cast<LONG>(0x800C0004); // INET_E_CANNOT_CONNECT

class BrowserRetry : public ::testing::Test {
protected:
  void SetUp() override {
    Application->CreateForm(Form1);
    Form1->Show();
    ASSERT_TRUE(RunLoopUntil([this] { return Control() != nullptr; }));
  }
  void TearDown() override {
    delete Form1;
    Form1 = nullptr;
  }

  win32::WebBrowserPeer* Peer() const {
    return dynamic_cast<win32::WebBrowserPeer*>(Form1->WebBrowser1->Peer());
  }
  IWebBrowser2* Control() const { return Peer() != nullptr ? Peer()->Control() : nullptr; }
  IDispatch* Receiver() const { return Peer()->EventReceiver(); }
  // The page's own browser object, as the control names it in its events.
  IDispatch* Page() const { return Control(); }

  void Fail(IDispatch* where, const std::wstring& url, LONG status = CannotConnect) {
    EXPECT_EQ(EventCall(where, url, status).NavigateError(Receiver()), S_OK);
  }
  static void NetworkReturns() {
    ASSERT_NE(win32::NetworkEventReceiver(), nullptr) << "nobody watches the network";
    EXPECT_EQ(win32::NetworkEventReceiver()->ConnectivityChanged(NLM_CONNECTIVITY_IPV4_INTERNET),
              S_OK);
  }
};

TEST_F(BrowserRetry, APageErrorThenTheNetworkReturningLoadsThePageAgain) {
  LoopbackHttpServer server;
  Fail(Page(), server.Url(L"/portal"));
  EXPECT_TRUE(win32::NetworkManagerConnected()); // the system's manager took the receiver
  NetworkReturns();
  EXPECT_EQ(server.AwaitRequestLine(), "GET /portal HTTP/1.1");
}

TEST_F(BrowserRetry, AFramesErrorStartsNoRetry) {
  auto frame = win32::browser::ComPtr<FrameObject>::Adopt(new FrameObject);
  Fail(frame.Get(), L"http://127.0.0.1:9/frame");
  EXPECT_EQ(win32::NetworkEventReceiver(), nullptr);
}

TEST_F(BrowserRetry, ACompletedLoadOfThePageEndsTheRetriesButTheControlsErrorPageDoesNot) {
  Fail(Page(), L"http://127.0.0.1:9/");
  EventCall(Page(), L"res://ieframe.dll/dnserrordiagoff.htm#http://127.0.0.1:9/")
      .NavigateComplete(Receiver());
  EXPECT_NE(win32::NetworkEventReceiver(), nullptr) << "the error page ended the retries";

  // The next load of the page (a retry) begins and completes.
  EventCall(Page(), L"http://127.0.0.1:9/").BeforeNavigate(Receiver());
  EventCall(Page(), L"http://127.0.0.1:9/").NavigateComplete(Receiver());
  EXPECT_EQ(win32::NetworkEventReceiver(), nullptr) << "still retrying";
}

TEST(NavigateFailure, TheControlsStatusCodesInTheModelsTerms) {
  using win32::NavigateFailureOf;
  struct Case {
    const char* name;
    LONG status;
    std::optional<TNavigateFailure> expected;
  };
  const Case cases[] = {
      {"cannot connect", CannotConnect, TNavigateFailure::Network},
      {"name not found", static_cast<LONG>(0x800C0005), TNavigateFailure::Network},
      {"timed out", static_cast<LONG>(0x800C000B), TNavigateFailure::Network},
      {"WinINet cannot connect", ERROR_INTERNET_CANNOT_CONNECT, TNavigateFailure::Network},
      {"WinINet name, as HRESULT", HRESULT_FROM_WIN32(ERROR_INTERNET_NAME_NOT_RESOLVED),
       TNavigateFailure::Network},
      {"invalid certificate", static_cast<LONG>(0x800C0019), TNavigateFailure::Certificate},
      {"unknown CA", ERROR_INTERNET_INVALID_CA, TNavigateFailure::Certificate},
      {"wrong name, as HRESULT", HRESULT_FROM_WIN32(ERROR_INTERNET_SEC_CERT_CN_INVALID),
       TNavigateFailure::Certificate},
      {"HTTP 404", 404, std::nullopt},
      {"HTTP 503", 503, std::nullopt},
      {"stopped", E_ABORT, std::nullopt},
      {"handed to a download", static_cast<LONG>(0x800C0018), std::nullopt},
      {"not a web address", static_cast<LONG>(0x800C000D), std::nullopt},
      {"something else", E_OUTOFMEMORY, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NavigateFailureOf(c.status), c.expected);
  }
}

} // namespace
