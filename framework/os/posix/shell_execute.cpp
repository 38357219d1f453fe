// Starting a program or opening a document through "the shell".
//
// A Windows program (a file starting with the "MZ" mark) runs through Wine,
// another executable file runs directly, and anything else opens with the
// desktop's default application (xdg-open). No command shell is involved.
#include "detached_process.h"
#include "last_error.h"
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
constexpr int kShellExecuteStarted = 42;

struct ShellFailure {
  int result; // what ShellExecuteA returns, 32 or less
  DWORD lastError;
};

constexpr ShellFailure kFileNotFound{SE_ERR_FNF, ERROR_FILE_NOT_FOUND};
constexpr ShellFailure kPathNotFound{SE_ERR_PNF, ERROR_PATH_NOT_FOUND};
constexpr ShellFailure kAccessDenied{SE_ERR_ACCESSDENIED, ERROR_ACCESS_DENIED};
constexpr ShellFailure kNoAssociation{SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION};
constexpr ShellFailure kUnsupportedRequest{SE_ERR_NOASSOC, ERROR_INVALID_PARAMETER};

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
    return kAccessDenied;
  if (error == ENOTDIR)
    return kPathNotFound;
  // "File not found" when its folder exists, "path not found" when not.
  const std::string folder = path.substr(0, path.find_last_of('/') + 1);
  struct stat info {};
  if (!folder.empty() && (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)))
    return kPathNotFound;
  return kFileNotFound;
}

ShellFailure FailureForSpawn(const SpawnFailure& failure) {
  if (failure.step == SpawnFailure::Step::WorkingDirectory)
    return kPathNotFound;
  if (failure.step == SpawnFailure::Step::Resources)
    return {SE_ERR_OUT_OF_RESOURCES, ErrorFromErrno(failure.error)};
  switch (failure.error) {
  case ENOENT:
  case ENOTDIR: // e.g. the interpreter a script names is missing
    return kFileNotFound;
  case ENOEXEC:
    return {SE_ERR_BAD_FORMAT, ERROR_BAD_FORMAT};
  case ENOMEM:
  case E2BIG:
  case EAGAIN:
    return {SE_ERR_OOM, ERROR_NOT_ENOUGH_MEMORY};
  case ETXTBSY:
    return {SE_ERR_SHARE, ERROR_SHARING_VIOLATION};
  default:
    return kAccessDenied;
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
std::variant<DetachedCommand, ShellFailure> Plan(const char* verb, const char* file,
                                                 const char* parameters, const char* directory) {
  if (!IsEmpty(verb) && strcasecmp(verb, "open") != 0)
    return kNoAssociation;
  // Passing arguments would need Windows command-line splitting; nothing asks for it.
  if (!IsEmpty(parameters))
    return kUnsupportedRequest;
  if (IsEmpty(file))
    return kFileNotFound;

  const std::string current = CurrentDirectory();
  std::string workingDirectory;
  if (!IsEmpty(directory)) {
    workingDirectory = Absolute(directory, current);
    struct stat info {};
    if (stat(workingDirectory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
      return kPathNotFound;
  }

  // A relative name is found in the working folder; a bare one also on $PATH.
  std::string target = Absolute(file, workingDirectory.empty() ? current : workingDirectory);
  struct stat info {};
  if (stat(target.c_str(), &info) != 0) {
    const int error = errno;
    std::string found;
    if (std::string_view(file).find('/') == std::string_view::npos)
      found = FindOnPath(file);
    if (found.empty())
      return FailureForMissing(target, error);
    target = std::move(found);
    stat(target.c_str(), &info);
  }

  std::string program;
  switch (Classify(target, info)) {
  case FileKind::Executable:
    return DetachedCommand{target, {target}, workingDirectory};
  case FileKind::WindowsProgram:
    program = FindOnPath("wine");
    break;
  case FileKind::Document:
    program = FindOnPath("xdg-open");
    break;
  }
  if (program.empty())
    return kNoAssociation;
  return DetachedCommand{program, {program, target}, workingDirectory};
}

int ShellExecute(const char* verb, const char* file, const char* parameters,
                 const char* directory) {
  auto plan = Plan(verb, file, parameters, directory);
  ShellFailure failure{};
  if (auto* command = std::get_if<DetachedCommand>(&plan)) {
    const auto spawnFailure = SpawnDetached(*command);
    if (!spawnFailure)
      return kShellExecuteStarted;
    failure = FailureForSpawn(*spawnFailure);
  } else {
    failure = std::get<ShellFailure>(plan);
  }
  SetLastErrorCode(failure.lastError);
  return failure.result;
}

} // namespace
} // namespace vcl::os

HINSTANCE ShellExecuteA(HWND, const char* verb, const char* file, const char* parameters,
                        const char* directory, int) {
  const int result = vcl::os::ShellExecute(verb, file, parameters, directory);
  return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(result));
}
