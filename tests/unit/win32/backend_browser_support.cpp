#include <winsock2.h>

#include "backend_browser_support.h"

#include "Unit1.h"
#include "backend_window_support.h"
#include "vcl/forms.h"

#include <algorithm>

namespace browser_testing {

namespace {

constexpr wchar_t RecorderProperty[] = L"VarneloTestRecorder";
constexpr wchar_t RecorderClass[] = L"VarneloTestRecorder";
constexpr UINT AllPosted = WM_APP + 0x2A;

bool IsInput(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_KEYFIRST && message <= WM_KEYLAST) || message == WM_CONTEXTMENU;
}

} // namespace

RecordingWindow::RecordingWindow(HWND parent) {
  static const ATOM registered = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = RecorderClass;
    return RegisterClassW(&windowClass);
  }();
  (void)registered;
  window_ = CreateWindowExW(0, RecorderClass, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, parent,
                            nullptr, GetModuleHandleW(nullptr), nullptr);
  SetPropW(window_, RecorderProperty, this);
}

RecordingWindow::RecordingWindow(HWND existing, Wrap) : window_(existing) {
  SetPropW(window_, RecorderProperty, this);
  wrapped_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure)));
}

RecordingWindow::~RecordingWindow() {
  if (!IsWindow(window_)) {
    return;
  }
  RemovePropW(window_, RecorderProperty);
  if (wrapped_ != nullptr) {
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(wrapped_));
  } else {
    DestroyWindow(window_);
  }
}

bool RecordingWindow::Received(UINT message) const {
  return std::find(received_.begin(), received_.end(), message) != received_.end();
}

LRESULT CALLBACK RecordingWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  auto* self = static_cast<RecordingWindow*>(GetPropW(window, RecorderProperty));
  if (self == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  self->received_.push_back(message);
  if (self->wrapped_ != nullptr) {
    return CallWindowProcW(self->wrapped_, window, message, wParam, lParam);
  }
  // Input stops here, so that no menu or focus change follows from it.
  return IsInput(message) ? 0 : DefWindowProcW(window, message, wParam, lParam);
}

void HandlePostedMessages() {
  // A window of its own, outside the browser, so that no hook swallows the mark.
  static RecordingWindow marker(HWND_MESSAGE);
  marker.Forget();
  PostMessageW(marker.Handle(), AllPosted, 0, 0);
  vcl::Application->ProcessUntil([&] { return marker.Received(AllPosted); });
}

// ---- LoopbackHttpServer ------------------------------------------------------

LoopbackHttpServer::LoopbackHttpServer() {
  WSADATA data;
  WSAStartup(MAKEWORD(2, 2), &data);
  listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener_, 4);
  int length = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread(&LoopbackHttpServer::Serve, this, GetCurrentThreadId());
}

LoopbackHttpServer::~LoopbackHttpServer() {
  closesocket(listener_);
  if (thread_.joinable()) {
    thread_.join();
  }
  WSACleanup();
}

std::wstring LoopbackHttpServer::Url(const std::wstring& path) const {
  return L"http://127.0.0.1:" + std::to_wstring(port_) + path;
}

std::string LoopbackHttpServer::AwaitRequestLine() {
  vcl::Application->ProcessUntil([&] { return finished_.load(); });
  thread_.join();
  return requestLine_;
}

namespace {

bool Readable(SOCKET socket, int seconds) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket, &set);
  timeval timeout{seconds, 0};
  return select(0, &set, nullptr, nullptr, &timeout) == 1;
}

} // namespace

void LoopbackHttpServer::Serve(DWORD guiThread) {
  if (Readable(listener_, 10)) {
    SOCKET client = accept(listener_, nullptr, nullptr);
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos && Readable(client, 5)) {
      int got = recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) {
        break;
      }
      request.append(buffer, got);
    }
    const std::string body = "<html><body>portal</body></html>";
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    send(client, reply.data(), static_cast<int>(reply.size()), 0);
    closesocket(client);
    requestLine_ = request.substr(0, request.find("\r\n"));
  }
  finished_ = true;
  // Wakes the loop that waits for the request.
  PostThreadMessageW(guiThread, WM_NULL, 0, 0);
}

void ProgramMainWindowTest::SetUp() {
  using namespace vcl;
  Application->CreateForm(Form1);
  Form1->Show();
  ASSERT_TRUE(backend_testing::RunLoopUntil(
      [] { return GetWindow(Form1->WebBrowser1->Handle(), GW_CHILD) != nullptr; }));
}

void ProgramMainWindowTest::TearDown() {
  using namespace vcl;
  Application->OnMessage = nullptr;
  delete Form1;
  Form1 = nullptr;
}

} // namespace browser_testing
