// The shell's box when it cannot start a file: the texts, and the notifier
// the GUI backend installs to show them.
#include "shell_failure_report.h"

#include "vcl/os/shell_failure.h"
#include "vcl/sysutils.h"

#include <mutex>

namespace vcl::os {
namespace {

struct Notifier {
  std::mutex mutex;
  ShellFailureNotifier notifier;
};

Notifier& InstalledNotifier() {
  static Notifier installed;
  return installed;
}

// A name in the text, in quotation marks.
String Quoted(const std::string& name) {
  return L"“" + ToWide(name) + L"”";
}

String TextFor(const ShellFailureDetails& details) {
  const String file = Quoted(details.file);
  switch (details.reason) {
  case ShellFailureReason::FileNotFound:
    return L"找不到" + file + L"。请确认文件名是否正确，然后再试一次。";
  case ShellFailureReason::FolderNotFound:
    return L"找不到" + file + L"所在的文件夹。请确认路径是否正确，然后再试一次。";
  case ShellFailureReason::WorkingFolderUnusable:
    return L"无法启动" + file + L"：工作文件夹" + Quoted(details.workingDirectory) +
           L"不存在或无法进入。";
  case ShellFailureReason::AccessDenied:
    return L"无法打开" + file + L"：没有访问或运行此文件的权限。";
  case ShellFailureReason::NotAProgram:
    return L"无法运行" + file + L"：它不是可以在此系统上运行的程序。";
  case ShellFailureReason::MissingInterpreter:
    return L"无法运行" + file + L"：找不到运行它所需的程序。";
  case ShellFailureReason::NoWine:
    return file + L"是 Windows 程序，需要 Wine 才能运行，但系统中没有安装 Wine。";
  case ShellFailureReason::NoDefaultApplication:
    return L"没有可以打开" + file +
           L"的应用程序。请安装能打开此类文件的应用程序，或为它设置默认应用程序。";
  case ShellFailureReason::HelperCannotRun:
    return L"无法打开" + file + L"：用来打开它的程序" + Quoted(details.helper) + L"无法运行。";
  case ShellFailureReason::FileInUse:
    return L"无法运行" + file + L"：另一个程序正在使用它。";
  case ShellFailureReason::OutOfMemory:
    return L"内存不足，无法启动" + file + L"。";
  case ShellFailureReason::OutOfResources:
    return L"系统资源不足，无法启动" + file + L"。";
  case ShellFailureReason::UnsupportedRequest:
    break;
  }
  return L"无法对" + file + L"执行所要求的操作。";
}

// The file's own name, without its folder.
String CaptionFor(const std::string& file) {
  const std::size_t slash = file.find_last_of('/');
  if (slash == std::string::npos || slash + 1 == file.size())
    return ToWide(file);
  return ToWide(file.substr(slash + 1));
}

} // namespace

ShellFailureNotifier SetShellFailureNotifier(ShellFailureNotifier notifier) {
  auto& installed = InstalledNotifier();
  std::lock_guard lock(installed.mutex);
  std::swap(installed.notifier, notifier);
  return notifier;
}

void TellUserShellFailed(const ShellFailureDetails& details) {
  ShellFailureNotifier notifier;
  {
    auto& installed = InstalledNotifier();
    std::lock_guard lock(installed.mutex);
    notifier = installed.notifier;
  }
  if (notifier)
    notifier({CaptionFor(details.file), TextFor(details)});
}

} // namespace vcl::os
