// Helpers of the backend tests: what a window shows, waiting on a helper
// thread for a window of this program (a modal box blocks the test's own
// thread), and running the application's loop for a while.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class TTestForm;

namespace backend_testing {

std::wstring TextOf(HWND window);
std::wstring ClassOf(HWND window);
std::vector<HWND> ChildrenOf(HWND window);
RECT WindowRect(HWND window);
RECT ClientRect(HWND window);
bool StyleHas(HWND window, LONG_PTR flags);
bool ExStyleHas(HWND window, LONG_PTR flags);

// Waits on a thread of its own, up to ten seconds (or `milliseconds`), for a
// visible top-level window of this program with this caption (or that `match`
// accepts), and then runs `action` with it.
class WindowWatcher {
public:
  WindowWatcher(std::wstring caption, std::function<void(HWND)> action);
  WindowWatcher(std::function<bool(HWND)> match, std::function<void(HWND)> action,
                int milliseconds = 10000);
  ~WindowWatcher(); // waits for the thread
  WindowWatcher(const WindowWatcher&) = delete;
  WindowWatcher& operator=(const WindowWatcher&) = delete;

  bool Found() const { return found_; }

private:
  bool found_ = false;
  std::thread thread_;
};

// A form of the program (the test form), shown at `left`, `top` with the
// outer size `width` × `height`.
std::unique_ptr<TTestForm> ShowTestForm(int left, int top, int width, int height);

// The file name box of the system's file-open dialog (Wine's item dialog).
constexpr int FileNameBox = 1152;

// Presses the OK button of a message box or task dialog from another thread.
void PressOk(HWND box);

// Runs `action` from the application's message loop at its next turn (a
// thread timer's callback, dispatched by the loop).
void OnNextTurn(std::function<void()> action);

// Runs the application's loop until `done` answers true; false when it did
// not within the time.
bool RunLoopUntil(const std::function<bool()>& done, int milliseconds = 5000);

// Runs the application's loop until every message posted so far is handled.
void HandlePostedMessages();

// A file of the source tree as Wine names it (the Linux root is drive Z:).
std::wstring SourceFile(const char* relative);
std::vector<unsigned char> FileBytes(const std::wstring& path);

// What runs in a copy of this test program started for it, never in the test
// run itself: a case that ends its program, or starts it in a state the test
// program is not in, is watched from outside. STARTED_COPY(Name) { ... }
// defines one; in its copy it runs as the one test "StartedCopy.Name", so
// GoogleTest's assertions work in it as in any test.
using StartedCopyBody = void (*)();
bool RegisterStartedCopy(const char* name, StartedCopyBody body);
#define STARTED_COPY(name)                                                                         \
  void StartedCopy##name();                                                                        \
  [[maybe_unused]] const bool startedCopy##name##Registered =                                      \
      ::backend_testing::RegisterStartedCopy(#name, &StartedCopy##name);                           \
  void StartedCopy##name()

// In a copy started for a STARTED_COPY body (its command line says which),
// makes that body the one test GoogleTest runs; call after InitGoogleTest.
void SelectStartedCopy(int argc, char** argv);

// Starts this test program again, as a starter would (with `showCommand` when
// given), to run the STARTED_COPY body `name`, and waits for it. The copy
// finds the name of a fresh temporary file in the environment variable
// `reportVariable` and writes its report there; the report comes back, empty
// when the copy wrote none.
std::string ReportOfStartedCopy(const char* name, const char* reportVariable,
                                std::optional<WORD> showCommand = std::nullopt);

} // namespace backend_testing
