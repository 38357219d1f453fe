#include "backend_window_support.h"

#include "test_form.h"
#include "vcl/forms.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string_view>

namespace backend_testing {

std::wstring TextOf(HWND window) {
  wchar_t text[512];
  // Asked of the window itself: GetWindowText would not ask another thread's
  // controls.
  LRESULT length =
      SendMessageW(window, WM_GETTEXT, std::size(text), reinterpret_cast<LPARAM>(text));
  return std::wstring(text, static_cast<std::size_t>(length));
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256];
  int length = GetClassNameW(window, name, static_cast<int>(std::size(name)));
  return std::wstring(name, static_cast<std::size_t>(length));
}

namespace {
BOOL CALLBACK CollectChild(HWND child, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
  return TRUE;
}
} // namespace

std::vector<HWND> ChildrenOf(HWND window) {
  std::vector<HWND> children;
  EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&children));
  return children;
}

RECT WindowRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return rect;
}

std::unique_ptr<TTestForm> ShowTestForm(int left, int top, int width, int height) {
  auto form = std::make_unique<TTestForm>(nullptr);
  form->Left = left;
  form->Top = top;
  form->Width = width;
  form->Height = height;
  form->Show();
  return form;
}

RECT ClientRect(HWND window) {
  RECT rect{};
  GetClientRect(window, &rect);
  return rect;
}

bool StyleHas(HWND window, LONG_PTR flags) {
  return (GetWindowLongPtrW(window, GWL_STYLE) & flags) == flags;
}

bool ExStyleHas(HWND window, LONG_PTR flags) {
  return (GetWindowLongPtrW(window, GWL_EXSTYLE) & flags) == flags;
}

namespace {

struct Search {
  const std::function<bool(HWND)>* Match;
  HWND Found = nullptr;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId() && IsWindowVisible(window) && (*search->Match)(window)) {
    search->Found = window;
    return FALSE;
  }
  return TRUE;
}

// The caption as the system keeps it (without asking the window's thread).
std::wstring CaptionOf(HWND window) {
  wchar_t caption[256];
  int length = GetWindowTextW(window, caption, static_cast<int>(std::size(caption)));
  return std::wstring(caption, static_cast<std::size_t>(length));
}

} // namespace

WindowWatcher::WindowWatcher(std::wstring caption, std::function<void(HWND)> action)
    : WindowWatcher(
          [caption = std::move(caption)](HWND window) { return CaptionOf(window) == caption; },
          std::move(action)) {}

WindowWatcher::WindowWatcher(std::function<bool(HWND)> match, std::function<void(HWND)> action,
                             int milliseconds)
    : thread_([this, match = std::move(match), action = std::move(action), milliseconds] {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < deadline) {
          Search search{&match};
          EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
          if (search.Found != nullptr) {
            found_ = true;
            // Let the box finish laying itself out.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            action(search.Found);
            return;
          }
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
      }) {}

WindowWatcher::~WindowWatcher() {
  thread_.join();
}

void PressOk(HWND box) {
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
}

namespace {

std::function<void()> pendingTurn;

void CALLBACK RunPendingTurn(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  auto action = std::move(pendingTurn);
  pendingTurn = nullptr;
  if (action) {
    action();
  }
}

} // namespace

void OnNextTurn(std::function<void()> action) {
  pendingTurn = std::move(action);
  SetTimer(nullptr, 0, 10, RunPendingTurn);
}

bool RunLoopUntil(const std::function<bool()>& done, int milliseconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  // A ticking timer wakes the loop up to look at the clock.
  UINT_PTR ticker = SetTimer(nullptr, 0, 20, nullptr);
  vcl::Application->ProcessUntil(
      [&] { return done() || std::chrono::steady_clock::now() >= deadline; });
  KillTimer(nullptr, ticker);
  return done();
}

void HandlePostedMessages() {
  constexpr UINT AllHandled = WM_APP + 0x3B;
  bool seen = false;
  vcl::TMessageEvent previous = vcl::Application->OnMessage;
  vcl::Application->OnMessage = [&](MSG& msg, bool& handled) {
    if (msg.hwnd == nullptr && msg.message == AllHandled) {
      seen = true;
    } else if (previous) {
      previous(msg, handled);
    }
  };
  PostThreadMessageW(GetCurrentThreadId(), AllHandled, 0, 0);
  RunLoopUntil([&] { return seen; });
  vcl::Application->OnMessage = previous;
}

std::wstring SourceFile(const char* relative) {
  std::string path = std::string("Z:") + VARNELO_SOURCE_DIR + "/" + relative;
  std::wstring wide(path.begin(), path.end()); // the source path is ASCII
  for (wchar_t& c : wide) {
    if (c == L'/') {
      c = L'\\';
    }
  }
  return wide;
}

std::vector<unsigned char> FileBytes(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {

constexpr std::string_view StartedCopyOption = "--started-copy=";

std::map<std::string, StartedCopyBody, std::less<>>& StartedCopies() {
  static std::map<std::string, StartedCopyBody, std::less<>> bodies;
  return bodies;
}

class StartedCopyTest : public testing::Test {
public:
  explicit StartedCopyTest(StartedCopyBody body) : body_(body) {}
  void TestBody() override { body_(); }

private:
  StartedCopyBody body_;
};

} // namespace

bool RegisterStartedCopy(const char* name, StartedCopyBody body) {
  if (!StartedCopies().emplace(name, body).second) {
    std::fprintf(stderr, "two started copies are named %s\n", name);
    std::abort();
  }
  return true;
}

void SelectStartedCopy(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string_view argument = argv[i];
    if (!argument.starts_with(StartedCopyOption)) {
      continue;
    }
    const std::string name(argument.substr(StartedCopyOption.size()));
    const auto found = StartedCopies().find(name);
    if (found == StartedCopies().end()) {
      std::fprintf(stderr, "no started copy is named %s\n", name.c_str());
      std::exit(2);
    }
    const StartedCopyBody body = found->second;
    testing::RegisterTest("StartedCopy", name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                          [body]() -> testing::Test* { return new StartedCopyTest(body); });
    GTEST_FLAG_SET(filter, "StartedCopy." + name);
    return;
  }
}

std::string ReportOfStartedCopy(const char* name, const char* reportVariable,
                                std::optional<WORD> showCommand) {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  wchar_t reportFile[MAX_PATH];
  GetTempFileNameW(folder, L"vrc", 0, reportFile);
  std::string narrowReportFile(reportFile, reportFile + wcslen(reportFile)); // temp paths are ASCII
  SetEnvironmentVariableA(reportVariable, narrowReportFile.c_str());

  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring commandLine = L"\"" + std::wstring(program) + L"\" " +
                             std::wstring(StartedCopyOption.begin(), StartedCopyOption.end()) +
                             std::wstring(name, name + strlen(name)); // the names are ASCII
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (showCommand) {
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = *showCommand;
  }
  PROCESS_INFORMATION process{};
  if (CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &process)) {
    WaitForSingleObject(process.hProcess, 90000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  std::stringstream report;
  {
    std::ifstream in{std::filesystem::path(reportFile)};
    report << in.rdbuf();
  }
  DeleteFileW(reportFile);
  return report.str();
}

} // namespace backend_testing
