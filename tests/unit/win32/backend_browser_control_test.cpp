// The WebBrowser control hosted in place in the program's main window: its
// windows, its Silent property, navigation over the network, its events, and
// its teardown.
#include "Unit1.h"
#include "backend_browser_support.h"
#include "backend_window_support.h"
#include "browser/web_browser.h"
#include "browser/web_browser_peer.h"

#include <algorithm>
#include <exdispid.h>
#include <gtest/gtest.h>
#include <idispids.h>
#include <mshtmdid.h>
#include <olectl.h>

using namespace vcl;
using namespace vcl::win32::browser;
using backend_testing::RunLoopUntil;
using browser_testing::LoopbackHttpServer;

namespace {

// The first window below the browser's own: the control's, once it exists.
HWND ControlWindowOf(HWND browser) {
  return GetWindow(browser, GW_CHILD);
}

// DocumentComplete(pDisp, URL) as the control passes it: the URL as a
// reference to a variant, the arguments last first.
struct DocumentCompleteCall {
  explicit DocumentCompleteCall(IDispatch* document, const wchar_t* url) {
    VariantInit(&urlValue);
    V_VT(&urlValue) = VT_BSTR;
    V_BSTR(&urlValue) = SysAllocString(url);
    V_VT(&arguments[0]) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&arguments[0]) = &urlValue;
    V_VT(&arguments[1]) = VT_DISPATCH;
    V_DISPATCH(&arguments[1]) = document;
  }
  ~DocumentCompleteCall() { VariantClear(&urlValue); }

  HRESULT To(IDispatch* sink, DISPID id) {
    DISPPARAMS parameters{arguments, nullptr, 2, 0};
    return sink->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr);
  }

  VARIANT urlValue;
  VARIANT arguments[2];
};

class HostedBrowser : public ::testing::Test {
protected:
  // The control is made once the window is on the screen.
  void SetUp() override {
    Application->CreateForm(Form1);
    Form1->Show();
    ASSERT_TRUE(RunLoopUntil([] { return ControlWindowOf(Form1->WebBrowser1->Handle()); }));
  }
  void TearDown() override {
    Application->OnMessage = nullptr;
    delete Form1;
    Form1 = nullptr;
  }

  win32::WebBrowserPeer* Peer() const {
    return dynamic_cast<win32::WebBrowserPeer*>(Form1->WebBrowser1->Peer());
  }
  IWebBrowser2* Control() const { return Peer() != nullptr ? Peer()->Control() : nullptr; }
};

TEST_F(HostedBrowser, IsActiveInPlaceInItsWindowAtTheBrowsersSize) {
  HWND browser = Form1->WebBrowser1->Handle();
  HWND control = ControlWindowOf(browser);
  ASSERT_NE(control, nullptr);
  RECT area;
  GetWindowRect(control, &area);
  EXPECT_EQ(area.right - area.left, Form1->WebBrowser1->Width); // 1001 after the page was opened
  EXPECT_EQ(area.bottom - area.top, Form1->WebBrowser1->Height);
  EXPECT_EQ(GetParent(browser), Form1->Panel_content->Handle());
}

TEST_F(HostedBrowser, SilentReadsBackFromTheControl) {
  ASSERT_NE(Control(), nullptr);
  VARIANT_BOOL silent = VARIANT_FALSE;
  ASSERT_EQ(Control()->get_Silent(&silent), S_OK);
  EXPECT_EQ(silent, VARIANT_TRUE); // set by the program while the window was created

  Form1->WebBrowser1->Silent = false;
  ASSERT_EQ(Control()->get_Silent(&silent), S_OK);
  EXPECT_EQ(silent, VARIANT_FALSE);
}

// An in-place active object that takes every key offered to it and writes
// down what it heard.
class KeyTaker final : public ComObject<IOleInPlaceActiveObject> {
public:
  std::vector<UINT> Keys;
  std::vector<BOOL> FrameActivations;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IOleWindow || iid == IID_IOleInPlaceActiveObject) {
      return Give(static_cast<IOleInPlaceActiveObject*>(this), out);
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE GetWindow(HWND*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message) override {
    Keys.push_back(message->message);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL active) override {
    FrameActivations.push_back(active);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
};

// The frame the control was given, asked of its site as the control does.
ComPtr<IOleInPlaceFrame> FrameOf(IWebBrowser2* control) {
  ComPtr<IOleInPlaceFrame> frame;
  ComPtr<IOleClientSite> client;
  auto object = ComPtr<IWebBrowser2>::Share(control).As<IOleObject>();
  if (!object || FAILED(object->GetClientSite(client.Receive()))) {
    return frame;
  }
  auto site = client.As<IOleInPlaceSite>();
  ComPtr<IOleInPlaceUIWindow> document;
  RECT position;
  RECT clip;
  OLEINPLACEFRAMEINFO info{};
  info.cb = sizeof info;
  if (site) {
    site->GetWindowContext(frame.Receive(), document.Receive(), &position, &clip, &info);
  }
  return frame;
}

TEST_F(HostedBrowser, TheObjectTheControlNamesActiveGetsTheKeysAndTheFramesActivation) {
  ASSERT_NE(Control(), nullptr);
  ComPtr<IOleInPlaceFrame> frame = FrameOf(Control());
  ASSERT_TRUE(frame);
  auto taker = ComPtr<KeyTaker>::Adopt(new KeyTaker());
  ASSERT_EQ(frame->SetActiveObject(taker.Get(), nullptr), S_OK);

  MSG key{Form1->WebBrowser1->Handle(), WM_KEYDOWN, VK_TAB, 1, 0, {}};
  EXPECT_TRUE(Peer()->TranslateKeyMessage(key));
  SendMessageW(Form1->Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
  EXPECT_EQ(taker->Keys, std::vector<UINT>{WM_KEYDOWN});
  EXPECT_EQ(taker->FrameActivations, std::vector<BOOL>{FALSE});

  // Named no more: the keys go elsewhere.
  ASSERT_EQ(frame->SetActiveObject(nullptr, nullptr), S_OK);
  Peer()->TranslateKeyMessage(key);
  EXPECT_EQ(taker->Keys.size(), 1u);
}

// Writes down the ids of the events it receives.
class EventRecorder final : public ComObject<InvokedByNumber> {
public:
  std::vector<DISPID> Ids;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) {
      return Give(static_cast<IDispatch*>(this), out);
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    Ids.push_back(id);
    return S_OK;
  }
};

TEST_F(HostedBrowser, NavigateSendsTheRequestAndTheControlReportsItThroughItsConnectionPoint) {
  ASSERT_NE(Control(), nullptr);
  auto recorder = ComPtr<EventRecorder>::Adopt(new EventRecorder);
  EventConnection connection(Control(), DIID_DWebBrowserEvents2,
                             static_cast<IDispatch*>(recorder.Get()));
  {
    LoopbackHttpServer server;
    Form1->WebBrowser1->Navigate(server.Url(L"/start?from=varnelo"));
    EXPECT_EQ(server.AwaitRequestLine(), "GET /start?from=varnelo HTTP/1.1");
  }
  EXPECT_NE(std::find(recorder->Ids.begin(), recorder->Ids.end(), DISPID_BEFORENAVIGATE2),
            recorder->Ids.end());

  connection.Disconnect();
  recorder->Ids.clear();
  LoopbackHttpServer server;
  Form1->WebBrowser1->Navigate(server.Url(L"/again"));
  EXPECT_EQ(server.AwaitRequestLine(), "GET /again HTTP/1.1");
  EXPECT_TRUE(recorder->Ids.empty());
}

// Under Wine, which has no HTML engine, the control never completes a document,
// so the completion is played to the peer's receiver as the control calls it.
TEST_F(HostedBrowser, ACompletedDocumentBringsThePageIntoView) {
  ASSERT_NE(Peer(), nullptr);
  DocumentCompleteCall call(Control(), L"http://127.0.0.1/");
  EXPECT_EQ(call.To(Peer()->EventReceiver(), DISPID_DOCUMENTCOMPLETE), S_OK);
  EXPECT_EQ(Form1->Panel_content->Top, 35);
  EXPECT_EQ(Form1->Color, TColor(13158));
  RECT panel;
  GetWindowRect(Form1->Panel_content->Handle(), &panel);
  MapWindowPoints(HWND_DESKTOP, Form1->Handle(), reinterpret_cast<POINT*>(&panel), 2);
  EXPECT_EQ(panel.left, 1);
  EXPECT_EQ(panel.top, 35);
}

TEST_F(HostedBrowser, GoesAwayWithItsForm) {
  HWND browser = Form1->WebBrowser1->Handle();
  HWND control = ControlWindowOf(browser);
  delete Form1;
  Form1 = nullptr;
  EXPECT_FALSE(IsWindow(browser));
  EXPECT_FALSE(IsWindow(control));
}

// Until its window is on the screen the browser is a window alone: the page
// asked for meanwhile is opened once the control exists, the last one asked
// for, and the program sees it as asked for at once.
TEST(BrowserPeer, IsBuiltOnceItsWindowShowsAndThenOpensTheLastPageAskedFor) {
  Application->CreateForm(Form1);
  HWND browser = Form1->WebBrowser1->Handle();
  ASSERT_NE(browser, nullptr);
  LoopbackHttpServer server;
  Form1->WebBrowser1->Navigate(server.Url(L"/not-this-one"));
  Form1->WebBrowser1->Navigate(server.Url(L"/asked-before"));
  EXPECT_EQ(Form1->WebBrowser1->LocationURL(), server.Url(L"/asked-before"));
  backend_testing::HandlePostedMessages();
  EXPECT_EQ(ControlWindowOf(browser), nullptr) << "built before its window was shown";

  Form1->Show();
  EXPECT_TRUE(RunLoopUntil([&] { return ControlWindowOf(browser) != nullptr; }));
  EXPECT_EQ(server.AwaitRequestLine(), "GET /asked-before HTTP/1.1");
  Application->OnMessage = nullptr;
  delete Form1;
  Form1 = nullptr;
}

TEST(BrowserPeer, OutlivesItsParentWindow) {
  OleInitialize(nullptr);
  HWND parent = CreateWindowExW(0, L"STATIC", nullptr, WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  TWebBrowser browser(nullptr);
  auto peer = win32::CreateWebBrowserPeer(browser, parent);
  HWND host = peer->Handle();
  ShowWindow(parent, SW_SHOWNA);
  ASSERT_TRUE(RunLoopUntil([&] { return ControlWindowOf(host) != nullptr; }));

  DestroyWindow(parent); // takes the host window and the control's windows with it
  EXPECT_FALSE(IsWindow(host));
  EXPECT_EQ(peer->Handle(), nullptr);
  peer.reset();
}

TEST(BrowserEvents, ADocumentCompletionReachesTheHandlerWithItsDocumentAndUrl) {
  int calls = 0;
  IDispatch* document = nullptr;
  String url;
  auto sink = ComPtr<EventSink>::Adopt(new EventSink([&](IDispatch* d, const String& u) {
    ++calls;
    document = d;
    url = u;
  }));
  auto page = ComPtr<EventRecorder>::Adopt(new EventRecorder);
  DocumentCompleteCall call(page.Get(), L"http://127.0.0.1/首页");

  EXPECT_EQ(call.To(sink.Get(), DISPID_DOCUMENTCOMPLETE), S_OK);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(document, page.Get());
  EXPECT_EQ(url, L"http://127.0.0.1/首页");

  // Other events, even with the same arguments, are not completions.
  EXPECT_EQ(call.To(sink.Get(), DISPID_NAVIGATECOMPLETE2), S_OK);
  EXPECT_EQ(calls, 1);
  // A detached receiver calls nobody.
  sink->Detach();
  EXPECT_EQ(call.To(sink.Get(), DISPID_DOCUMENTCOMPLETE), S_OK);
  EXPECT_EQ(calls, 1);
}

TEST(BrowserEvents, WhatTheHandlerRaisesStaysInsideTheEventCall) {
  auto sink =
      ComPtr<EventSink>::Adopt(new EventSink([](IDispatch*, const String&) { throw EAbort(); }));
  DocumentCompleteCall call(nullptr, L"http://127.0.0.1/");
  HRESULT result = E_FAIL;
  EXPECT_NO_THROW(result = call.To(sink.Get(), DISPID_DOCUMENTCOMPLETE));
  EXPECT_EQ(result, S_OK);
}

// ---- The site's ambient properties -------------------------------------------

TEST(BrowserSite, AnswersSilentLikeTheControlAndLeavesOtherAmbientPropertiesToIt) {
  auto site = ComPtr<Site>::Adopt(new Site(nullptr));
  auto ambient = [&](DISPID id, VARIANT& value) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VariantInit(&value);
    return site->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
  };
  VARIANT value;
  site->SetSilent(true);
  ASSERT_EQ(ambient(DISPID_AMBIENT_SILENT, value), S_OK);
  EXPECT_EQ(V_VT(&value), VT_BOOL);
  EXPECT_EQ(V_BOOL(&value), VARIANT_TRUE);
  site->SetSilent(false);
  ASSERT_EQ(ambient(DISPID_AMBIENT_SILENT, value), S_OK);
  EXPECT_EQ(V_BOOL(&value), VARIANT_FALSE);

  for (DISPID other : {DISPID_AMBIENT_DLCONTROL, DISPID_AMBIENT_USERMODE, DISPID_AMBIENT_USERAGENT,
                       DISPID_AMBIENT_OFFLINEIFNOTCONNECTED}) {
    EXPECT_EQ(ambient(other, value), DISP_E_MEMBERNOTFOUND) << other;
    EXPECT_EQ(V_VT(&value), VT_EMPTY) << other;
  }
}

} // namespace
