// A page's requests for new windows (a link with a target of its own,
// window.open): the control's window is always cancelled; a web address that
// the user's own click asked for goes to the user's default browser (here a
// stand-in registered for https in the prefix's registry), nothing else goes
// anywhere. A mail link goes to the mail program (a stand-in for mailto)
// from the program, without the fields that attach files.
#include "Unit1.h"
#include "backend_window_support.h"
#include "browser/browser_events.h"
#include "browser/new_window_rule.h"
#include "browser/web_browser_peer.h"
#include "temp_dir.h"

#include <exdispid.h>
#include <gtest/gtest.h>
#include <shobjidl.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

using namespace vcl;
using namespace vcl::win32::browser;
using backend_testing::RunLoopUntil;

namespace {

// NewWindow2(ppDisp, Cancel) and NewWindow3(ppDisp, Cancel, dwFlags,
// bstrUrlContext, bstrUrl) as the control passes them: the arguments last
// first, Cancel and ppDisp by reference.
class NewWindowCall {
public:
  // NewWindow3.
  NewWindowCall(const wchar_t* url, DWORD flags) : id_(DISPID_NEWWINDOW3), count_(5) {
    V_VT(&arguments_[2]) = VT_UI4;
    V_UI4(&arguments_[2]) = flags;
    V_VT(&arguments_[1]) = VT_BSTR;
    V_BSTR(&arguments_[1]) = SysAllocString(L"http://127.0.0.1/portal/");
    V_VT(&arguments_[0]) = VT_BSTR;
    V_BSTR(&arguments_[0]) = SysAllocString(url);
    SetReferences(4, 3);
  }
  // NewWindow2.
  NewWindowCall() : id_(DISPID_NEWWINDOW2), count_(2) { SetReferences(1, 0); }
  ~NewWindowCall() {
    if (id_ == DISPID_NEWWINDOW3) {
      VariantClear(&arguments_[0]);
      VariantClear(&arguments_[1]);
    }
  }
  NewWindowCall(const NewWindowCall&) = delete;
  NewWindowCall& operator=(const NewWindowCall&) = delete;

  HRESULT To(IDispatch* sink) {
    DISPPARAMS parameters{arguments_, nullptr, count_, 0};
    return sink->Invoke(id_, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr, nullptr, nullptr);
  }

  VARIANT_BOOL cancel = VARIANT_FALSE;
  IDispatch* window = nullptr;

private:
  void SetReferences(int windowAt, int cancelAt) {
    V_VT(&arguments_[windowAt]) = VT_BYREF | VT_DISPATCH;
    V_DISPATCHREF(&arguments_[windowAt]) = &window;
    V_VT(&arguments_[cancelAt]) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&arguments_[cancelAt]) = &cancel;
  }

  DISPID id_;
  UINT count_;
  VARIANT arguments_[5] = {};
};

const DWORD FirstOfAClick = static_cast<DWORD>(NWMF_USERINITED) | NWMF_FIRST;

TEST(NewWindowRule, HandsOnlyWebAddressesTheUserAskedFor) {
  struct Case {
    const wchar_t* url;
    DWORD flags;
    bool handedOff;
  } cases[] = {
      {L"https://example.com/help", FirstOfAClick, true},
      {L"http://example.com/", FirstOfAClick, true},
      {L"HTTPS://example.com/", FirstOfAClick, true},
      {L"https://example.com/", NWMF_USERREQUESTED, true}, // Shift+click
      {L"https://example.com/", FirstOfAClick | NWMF_FORCEWINDOW, true},
      // A script's own window, and a second one from the same click.
      {L"https://example.com/", 0, false},
      {L"https://example.com/", NWMF_USERINITED, false},
      {L"https://example.com/", NWMF_FIRST, false},
      // Other schemes, whoever asked.
      {L"file:///C:/windows/win.ini", FirstOfAClick, false},
      {L"javascript:alert(1)", FirstOfAClick, false},
      {L"mailto:someone@example.com", FirstOfAClick, false},
      {L"about:blank", FirstOfAClick, false},
      {L"ms-settings:", FirstOfAClick, false},
      {L"C:\\windows\\notepad.exe", FirstOfAClick, false},
      {L"//example.com/", FirstOfAClick, false},
      {L"", FirstOfAClick, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HandsOffNewWindow(c.url, c.flags), c.handedOff)
        << std::filesystem::path(c.url).string() << " flags " << c.flags;
  }
}

TEST(NewWindowEvents, NewWindow2IsCancelledUnlessTheEngineSendsNewWindow3) {
  auto sink = ComPtr<EventSink>::Adopt(new EventSink(nullptr));
  bool heard = false;
  sink->SetNewWindowHandler([&](const String&, DWORD) { heard = true; });
  {
    NewWindowCall call;
    EXPECT_EQ(call.To(sink.Get()), S_OK);
    EXPECT_EQ(call.cancel, VARIANT_TRUE) << "an engine not known to send NewWindow3";
    EXPECT_EQ(call.window, nullptr);
  }
  sink->SetEngineSendsNewWindow3(true);
  {
    NewWindowCall call;
    EXPECT_EQ(call.To(sink.Get()), S_OK);
    EXPECT_EQ(call.cancel, VARIANT_FALSE) << "NewWindow3 follows and decides";
  }
  EXPECT_FALSE(heard) << "NewWindow2 carries no address";
}

// The program's own main window with its browser control.
class PageNewWindows : public ::testing::Test {
protected:
  void SetUp() override {
    Application->CreateForm(Form1);
    Form1->Show();
    ASSERT_TRUE(RunLoopUntil([] { return Peer() != nullptr && Peer()->Control() != nullptr; }));
  }
  void TearDown() override {
    Application->OnMessage = nullptr;
    delete Form1;
    Form1 = nullptr;
  }

  static win32::WebBrowserPeer* Peer() {
    return dynamic_cast<win32::WebBrowserPeer*>(Form1->WebBrowser1->Peer());
  }
};

TEST_F(PageNewWindows, TheEngineIsKnownToSendNewWindow3) {
  EXPECT_TRUE(EngineSendsNewWindow3(Peer()->Control()));
}

// The user's default program for `scheme` in this prefix (the browser for
// https, the mail program for mailto): a program that writes down how it was
// started (tests/fixtures/win32/record_start.cpp) into `record`, registered
// as the command that opens such addresses (Wine reads the classes of the
// machine, not the user's). The prefix's own command comes back with the
// object.
class DefaultProgramStandIn {
public:
  DefaultProgramStandIn(const std::wstring& scheme, const std::filesystem::path& record) {
    SetEnvironmentVariableW(L"VARNELO_CLIENT_RECORD", record.wstring().c_str());
    std::wstring program = L"Z:" + std::filesystem::path(VARNELO_RECORD_START).wstring();
    for (wchar_t& c : program) {
      c = c == L'/' ? L'\\' : c;
    }
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, (scheme + L"\\shell\\open\\command").c_str(), 0, nullptr,
                        0, KEY_ALL_ACCESS, nullptr, &key_, nullptr) != ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    wchar_t before[1024];
    DWORD size = sizeof before;
    DWORD type = 0;
    if (RegQueryValueExW(key_, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(before), &size) ==
            ERROR_SUCCESS &&
        type == REG_SZ && size >= sizeof(wchar_t)) {
      before_.emplace(before, size / sizeof(wchar_t) - 1);
    }
    ok_ = Set(L"\"" + program + L"\" \"%1\"");
  }
  ~DefaultProgramStandIn() {
    if (key_ != nullptr) {
      if (before_) {
        Set(*before_);
      } else {
        RegDeleteValueW(key_, nullptr);
      }
      RegCloseKey(key_);
    }
    SetEnvironmentVariableW(L"VARNELO_CLIENT_RECORD", nullptr);
  }
  DefaultProgramStandIn(const DefaultProgramStandIn&) = delete;
  DefaultProgramStandIn& operator=(const DefaultProgramStandIn&) = delete;

  bool Registered() const { return ok_; }

private:
  bool Set(const std::wstring& command) {
    return RegSetValueExW(key_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                          static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))) ==
           ERROR_SUCCESS;
  }

  HKEY key_ = nullptr;
  std::optional<std::wstring> before_;
  bool ok_ = false;
};

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(PageNewWindows, AClickedWebAddressGoesToTheDefaultBrowserAndNoWindowOpens) {
  testing_env::TempDir folder;
  const std::filesystem::path record = folder / "started";
  DefaultProgramStandIn browser(L"https", record);
  ASSERT_TRUE(browser.Registered());

  // A script's own request: cancelled, handed to no one.
  NewWindowCall script(L"https://example.com/from-a-script", 0);
  EXPECT_EQ(script.To(Peer()->EventReceiver()), S_OK);
  EXPECT_EQ(script.cancel, VARIANT_TRUE);
  // A file address from a click: cancelled, handed to no one.
  NewWindowCall file(L"file:///C:/windows/win.ini", FirstOfAClick);
  EXPECT_EQ(file.To(Peer()->EventReceiver()), S_OK);
  EXPECT_EQ(file.cancel, VARIANT_TRUE);

  NewWindowCall clicked(L"https://example.com/help?topic=1", FirstOfAClick);
  EXPECT_EQ(clicked.To(Peer()->EventReceiver()), S_OK);
  EXPECT_EQ(clicked.cancel, VARIANT_TRUE) << "the control opens no window of its own";
  EXPECT_EQ(clicked.window, nullptr);
  ASSERT_TRUE(RunLoopUntil([&] { return std::filesystem::exists(record); }, 30000))
      << "the default browser was not started";
  const std::string started = FileText(record);
  EXPECT_NE(started.find("https://example.com/help?topic=1"), std::string::npos) << started;
  EXPECT_EQ(started.find("from-a-script"), std::string::npos) << started;
  EXPECT_EQ(started.find("win.ini"), std::string::npos) << started;
}

// BeforeNavigate2(pDisp, URL, Flags, TargetFrameName, PostData, Headers,
// Cancel) as the control passes it: the arguments last first, Cancel by
// reference.
class BeforeNavigateCall {
public:
  explicit BeforeNavigateCall(const wchar_t* url) {
    V_VT(&arguments_[5]) = VT_BSTR;
    V_BSTR(&arguments_[5]) = SysAllocString(url);
    V_VT(&arguments_[0]) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&arguments_[0]) = &cancel;
  }
  ~BeforeNavigateCall() { VariantClear(&arguments_[5]); }
  BeforeNavigateCall(const BeforeNavigateCall&) = delete;
  BeforeNavigateCall& operator=(const BeforeNavigateCall&) = delete;

  HRESULT To(IDispatch* sink) {
    DISPPARAMS parameters{arguments_, nullptr, 7, 0};
    return sink->Invoke(DISPID_BEFORENAVIGATE2, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr,
                        nullptr, nullptr);
  }

  VARIANT_BOOL cancel = VARIANT_FALSE;

private:
  VARIANT arguments_[7] = {};
};

TEST(MailLinkEvents, OnlyMailAddressesAreCancelledAndHandedOn) {
  auto sink = ComPtr<EventSink>::Adopt(new EventSink(nullptr));
  String handed;
  String begun;
  sink->SetMailLinkHandler([&](const String& url) { handed = url; });
  sink->SetNavigationHandlers({[&](IDispatch*, const String& url) { begun = url; }, {}, {}});
  {
    BeforeNavigateCall call(L"https://example.com/portal/");
    EXPECT_EQ(call.To(sink.Get()), S_OK);
    EXPECT_EQ(call.cancel, VARIANT_FALSE);
    EXPECT_EQ(begun, L"https://example.com/portal/");
    EXPECT_TRUE(handed.empty());
  }
  begun.clear();
  {
    BeforeNavigateCall call(L"MailTo:a@example.com?attach=C:\\a.txt");
    EXPECT_EQ(call.To(sink.Get()), S_OK);
    EXPECT_EQ(call.cancel, VARIANT_TRUE);
    EXPECT_EQ(handed, L"MailTo:a@example.com?attach=C:\\a.txt") << "the peer cleans it";
    EXPECT_TRUE(begun.empty()) << "no load begins";
  }
}

TEST_F(PageNewWindows, AMailLinkReachesTheMailProgramWithoutAttachments) {
  testing_env::TempDir folder;
  const std::filesystem::path record = folder / "started";
  DefaultProgramStandIn mail(L"mailto", record);
  ASSERT_TRUE(mail.Registered());

  BeforeNavigateCall clicked(
      L"mailto:service@example.com?subject=help&attach=C:\\windows\\win.ini&body=hi");
  EXPECT_EQ(clicked.To(Peer()->EventReceiver()), S_OK);
  EXPECT_EQ(clicked.cancel, VARIANT_TRUE) << "the control hands the address on itself";
  ASSERT_TRUE(RunLoopUntil([&] { return std::filesystem::exists(record); }, 30000))
      << "the mail program was not started";
  const std::string started = FileText(record);
  EXPECT_NE(started.find("mailto:service@example.com?subject=help&body=hi"), std::string::npos)
      << started;
  EXPECT_EQ(started.find("win.ini"), std::string::npos) << started;
}

} // namespace
