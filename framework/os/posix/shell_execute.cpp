// Starting a program or opening a document through "the shell".
//
// A Windows program (a file starting with the "MZ" mark) runs through Wine,
// another executable file runs directly, and anything else opens with the
// desktop's default application (xdg-open). No command shell is involved.
// Like the Windows shell, a failure is also told to the user in a box of its
// own (vcl/os/shell_failure.h) before the call returns its failure code.
#include "detached_process.h"
#include "last_error.h"
#include "shell_failure_report.h"
#include "unique_fd.h"
#include "vcl/os/errors.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

namespace vcl::os {
namespace {

// Any value above 32 means success.
constexpr int ShellExecuteStarted = 42;

struct ShellFailure {
  int result; // what ShellExecuteA returns, 32 or less
  DWORD lastError;
  ShellFailureReason reason;
};

using Reason = ShellFailureReason;
constexpr ShellFailure FileNotFoundFailure{SE_ERR_FNF, ERROR_FILE_NOT_FOUND, Reason::FileNotFound};
constexpr ShellFailure FolderNotFoundFailure{SE_ERR_PNF, ERROR_PATH_NOT_FOUND, Reason::FolderNotFound};
constexpr ShellFailure WorkingFolderUnusableFailure{SE_ERR_PNF, ERROR_PATH_NOT_FOUND,
                                              Reason::WorkingFolderUnusable};
constexpr ShellFailure AccessDeniedFailure{SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED,
                                     Reason::AccessDenied};
constexpr ShellFailure NoWineFailure{SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION, Reason::NoWine};
constexpr ShellFailure NoDefaultApplicationFailure{SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION,
                                             Reason::NoDefaultApplication};
constexpr ShellFailure UnsupportedVerbFailure{SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION,
                                        Reason::UnsupportedRequest};
constexpr ShellFailure UnsupportedParametersFailure{SE_ERR_NOASSOC, ERROR_INVALID_PARAMETER,
                                              Reason::UnsupportedRequest};

// How a request is carried out: the command, and the program that opens the
// file for us (Wine, the desktop's opener), if the file does not run itself.
struct Launch {
  DetachedCommand command;
  std::string helper;
};

bool IsEmpty(const char* text) {
  return text == nullptr || *text == '\0';
}

std::string CurrentDirectory() {
  std::string buffer(256, '\0');
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE)
      return {};
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(buffer.find('\0'));
  return buffer;
}

// `path` made absolute against `base`, so it still names the same file after
// the program changes into its working directory.
std::string Absolute(const std::string& path, const std::string& base) {
  if (path.starts_with('/') || base.empty())
    return path;
  return base.ends_with('/') ? base + path : base + '/' + path;
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The first executable file called `name` in a folder of $PATH, or "".
std::string FindOnPath(std::string_view name) {
  const char* configured = std::getenv("PATH");
  const std::string path = configured ? configured : "/usr/local/bin:/usr/bin:/bin";
  const std::string current = CurrentDirectory();
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find(':', start);
    if (end == std::string::npos)
      end = path.size();
    std::string folder = path.substr(start, end - start);
    if (folder.empty())
      folder = "."; // an empty entry means the current folder
    std::string candidate = Absolute(folder + '/' + std::string(name), current);
    if (IsExecutableFile(candidate))
      return candidate;
    start = end + 1;
  }
  return {};
}

ShellFailure FailureForMissing(const std::string& path, int error) {
  if (error == EACCES || error == EPERM)
    return AccessDeniedFailure;
  if (error == ENOTDIR)
    return FolderNotFoundFailure;
  // "File not found" when its folder exists, "path not found" when not.
  const std::string folder = path.substr(0, path.find_last_of('/') + 1);
  struct stat info {};
  if (!folder.empty() && (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)))
    return FolderNotFoundFailure;
  return FileNotFoundFailure;
}

ShellFailure FailureForSpawn(const SpawnFailure& failure, const Launch& launch) {
  if (failure.step == SpawnFailure::Step::WorkingDirectory)
    return WorkingFolderUnusableFailure;
  if (failure.step == SpawnFailure::Step::Resources)
    return {SE_ERR_OUT_OF_RESOURCES, ErrorFromErrno(failure.error), Reason::OutOfResources};
  // The program executed is the file itself, or the helper that opens it.
  const auto reason = [&](Reason ofTheFile) {
    return launch.helper.empty() ? ofTheFile : Reason::HelperCannotRun;
  };
  switch (failure.error) {
  case ENOENT:
  case ENOTDIR: // the file is there: the interpreter a script names is missing
    return {SE_ERR_FNF, ERROR_FILE_NOT_FOUND, reason(Reason::MissingInterpreter)};
  case ENOEXEC:
    return {SE_ERR_BAD_FORMAT, ERROR_BAD_FORMAT, reason(Reason::NotAProgram)};
  case ENOMEM:
  case E2BIG:
  case EAGAIN:
    return {SE_ERR_OOM, ERROR_NOT_ENOUGH_MEMORY, Reason::OutOfMemory};
  case ETXTBSY:
    return {SE_ERR_SHARE, ERROR_SHARING_VIOLATION, reason(Reason::FileInUse)};
  default:
    return {SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED, reason(Reason::AccessDenied)};
  }
}

enum class FileKind { WindowsProgram, Executable, Document };

FileKind Classify(const std::string& path, const struct stat& info) {
  if (!S_ISREG(info.st_mode))
    return FileKind::Document; // folders and the like: the desktop knows what to do
  if (UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)); file) {
    char mark[2] = {};
    if (read(file.Get(), mark, sizeof mark) == 2 && mark[0] == 'M' && mark[1] == 'Z')
      return FileKind::WindowsProgram;
  }
  return access(path.c_str(), X_OK) == 0 ? FileKind::Executable : FileKind::Document;
}

// Turns a ShellExecuteA request into the command that carries it out.
std::variant<Launch, ShellFailure> Plan(const char* verb, const char* file, const char* parameters,
                                        const char* directory) {
  if (!IsEmpty(verb) && strcasecmp(verb, "open") != 0)
    return UnsupportedVerbFailure;
  // Passing arguments would need Windows command-line splitting; nothing asks for it.
  if (!IsEmpty(parameters))
    return UnsupportedParametersFailure;
  if (IsEmpty(file))
    return FileNotFoundFailure;

  const std::string current = CurrentDirectory();
  std::string workingDirectory;
  if (!IsEmpty(directory)) {
    workingDirectory = Absolute(directory, current);
    struct stat info {};
    if (stat(workingDirectory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
      return WorkingFolderUnusableFailure;
  }

  // A bare name is found in the working folder, then on $PATH; a relative
  // path with a folder in it is taken from our current folder, as FileExists
  // takes it.
  const bool bareName = std::string_view(file).find('/') == std::string_view::npos;
  std::string target =
      Absolute(file, bareName && !workingDirectory.empty() ? workingDirectory : current);
  struct stat info {};
  if (stat(target.c_str(), &info) != 0) {
    const int error = errno;
    std::string found;
    if (bareName)
      found = FindOnPath(file);
    if (found.empty())
      return FailureForMissing(target, error);
    target = std::move(found);
    stat(target.c_str(), &info);
  }

  switch (Classify(target, info)) {
  case FileKind::Executable:
    return Launch{{target, {target}, workingDirectory}, {}};
  case FileKind::WindowsProgram:
    if (std::string wine = FindOnPath("wine"); !wine.empty())
      return Launch{{wine, {wine, target}, workingDirectory}, wine};
    return NoWineFailure;
  case FileKind::Document:
    break;
  }
  if (std::string opener = FindOnPath("xdg-open"); !opener.empty())
    return Launch{{opener, {opener, target}, workingDirectory}, opener};
  return NoDefaultApplicationFailure;
}

int ShellExecute(const char* verb, const char* file, const char* parameters,
                 const char* directory) {
  auto plan = Plan(verb, file, parameters, directory);
  ShellFailure failure{};
  std::string helper;
  if (auto* launch = std::get_if<Launch>(&plan)) {
    const auto spawnFailure = SpawnDetached(launch->command);
    if (!spawnFailure)
      return ShellExecuteStarted;
    failure = FailureForSpawn(*spawnFailure, *launch);
    helper = launch->helper;
  } else {
    failure = std::get<ShellFailure>(plan);
  }
  // A call that names no file has nothing to tell the user about.
  if (!IsEmpty(file))
    TellUserShellFailed({failure.reason, file, IsEmpty(directory) ? "" : directory, helper});
  SetLastErrorCode(failure.lastError); // after the box, whose work may set another
  return failure.result;
}

} // namespace
} // namespace vcl::os

HINSTANCE ShellExecuteA(HWND, const char* verb, const char* file, const char* parameters,
                        const char* directory, int) {
  const int result = vcl::os::ShellExecute(verb, file, parameters, directory);
  return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(result));
}
