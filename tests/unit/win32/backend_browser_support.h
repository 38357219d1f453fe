// Helpers of the browser tests: windows that write down the messages reaching
// their window procedure, running the application's loop over what has been
// posted, and a one-request web server on the loopback interface.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace browser_testing {

// Writes down every message its window procedure receives: a new child
// window of `parent`, or an existing window whose procedure it wraps.
class RecordingWindow {
public:
  explicit RecordingWindow(HWND parent);
  struct Wrap {};
  RecordingWindow(HWND existing, Wrap);
  RecordingWindow(const RecordingWindow&) = delete;
  RecordingWindow& operator=(const RecordingWindow&) = delete;
  ~RecordingWindow();

  HWND Handle() const { return window_; }
  bool Received(UINT message) const;
  void Forget() { received_.clear(); }

private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  WNDPROC wrapped_ = nullptr;
  std::vector<UINT> received_;
};

// Runs the application's message loop until every message posted so far has
// been handled.
void HandlePostedMessages();

// The program's own main window, shown, with its page's control made: the
// creation handler installs the program's message hook.
class ProgramMainWindowTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;
};

// Accepts one HTTP request on 127.0.0.1 and answers it with a small page.
class LoopbackHttpServer {
public:
  LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;
  ~LoopbackHttpServer();

  std::wstring Url(const std::wstring& path) const;
  // Runs the application's loop until the request came or ten seconds passed;
  // then the request's first line, or "" when none came.
  std::string AwaitRequestLine();

private:
  void Serve(DWORD guiThread);

  std::uintptr_t listener_; // a SOCKET
  int port_ = 0;
  std::atomic<bool> finished_{false};
  std::string requestLine_;
  std::thread thread_;
};

} // namespace browser_testing
