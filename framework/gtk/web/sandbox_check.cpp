/*
 * Tests once whether bubblewrap can start a sandbox, and keeps the answer in a shared future. Both
 * public functions go through the same static, so whichever is called first launches the thread,
 * and SandboxProblem() blocks until the answer is there. The answer is empty on success, else a
 * message for the user.
 */
#include "sandbox_check.h"
#include "vcl/os/quiet_run.h"

#include <glib.h>

#include <future>

namespace vcl::gtk {
namespace {

// Where WebKitGTK looks for them (Debian's paths).
constexpr char Bubblewrap[] = "/usr/bin/bwrap";
constexpr char DBusProxy[] = "/usr/bin/xdg-dbus-proxy";

constexpr char WhatToDo[] = "请安装 bubblewrap 和 xdg-dbus-proxy 软件包，并确认系统允许"
                            "普通用户使用用户命名空间（user namespaces），然后重新启动本程序。";

std::string TrimmedText(std::string text) {
  const auto blank = " \t\r\n";
  text.erase(0, text.find_first_not_of(blank));
  // For all-blank text the line above has emptied the string; npos + 1 then wraps to 0, and
  // erase(0) is valid on it.
  text.erase(text.find_last_not_of(blank) + 1);
  return text;
}

bool IsProgram(const char* path) {
  return g_file_test(path, G_FILE_TEST_IS_EXECUTABLE);
}

std::string CheckSandbox();

const std::shared_future<std::string>& Check() {
  static const std::shared_future<std::string> check =
      std::async(std::launch::async, &CheckSandbox).share();
  return check;
}

std::string CheckSandbox() {
  for (const char* program : {Bubblewrap, DBusProxy}) {
    if (!IsProgram(program)) {
      return std::string("网页的安全沙盒无法启动：找不到 ") + program + "。" + WhatToDo;
    }
  }
  // A sandbox of the same kind as the engine's, around a program that does nothing.
  const os::QuietRun run = os::RunQuietly(
      {Bubblewrap, "--ro-bind", "/", "/", "--unshare-all", "--die-with-parent", "/bin/true"});
  if (run.Succeeded()) {
    return {};
  }
  std::string reason = run.Started ? run.Errors : run.Failure;
  // A program killed by a signal may have written nothing, so the signal's description serves as
  // the reason.
  if (run.Started && reason.empty() && run.Signal != 0) {
    reason = g_strsignal(run.Signal);
  }
  reason = TrimmedText(reason);
  return "网页的安全沙盒无法启动" + (reason.empty() ? std::string() : "（" + reason + "）") + "。" +
         WhatToDo;
}

} // namespace

void StartSandboxCheck() {
  Check();
}

std::string SandboxProblem() {
  return Check().get();
}

} // namespace vcl::gtk
