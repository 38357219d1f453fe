#include "sandbox_check.h"
#include "gobject_ref.h"

#include <glib.h>

#include <future>

namespace vcl::gtk {
namespace {

// Where WebKitGTK looks for them (Debian's paths).
constexpr char Bubblewrap[] = "/usr/bin/bwrap";
constexpr char DBusProxy[] = "/usr/bin/xdg-dbus-proxy";

constexpr char WhatToDo[] = "请安装 bubblewrap 和 xdg-dbus-proxy 软件包，并确认系统允许"
                            "普通用户使用用户命名空间（user namespaces），然后重新启动本程序。";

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
  const char* argv[] = {Bubblewrap,      "--ro-bind",         "/",         "/",
                        "--unshare-all", "--die-with-parent", "/bin/true", nullptr};
  gchar* errors = nullptr;
  gint status = 0;
  GError* error = nullptr;
  bool ran = g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr,
                          GSpawnFlags(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDIN_FROM_DEV_NULL),
                          nullptr, nullptr, nullptr, &errors, &status, &error);
  GCharPtr owned(errors);
  std::string reason;
  if (!ran) {
    reason = error->message;
    g_clear_error(&error);
  } else if (!g_spawn_check_wait_status(status, nullptr)) {
    reason = owned ? g_strstrip(owned.get()) : "";
  } else {
    return {};
  }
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
