// The single-instance marker: a named mutex is a lock on a file named for it.
//
// The lock (flock) belongs to the open file description, so it is released
// when the handle is closed or the process ends in any way, kill -9 included.
// Like a Windows mutex, asking for a name that is already held still gives a
// handle, with ERROR_ALREADY_EXISTS as the last error; that holds within one
// process too.
#include "vcl/os/single_instance.h"
#include "kernel_handles.h"
#include "last_error.h"
#include "unique_fd.h"
#include "vcl/os/errors.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vcl::os {
namespace {

class NamedMarker : public KernelObject {
public:
  explicit NamedMarker(UniqueFd lockFile) : lockFile_(std::move(lockFile)) {}

private:
  UniqueFd lockFile_;
};

// A mutex without a name is private to its creator: nothing to lock.
class UnnamedMarker : public KernelObject {};

struct PrivateParent {
  std::mutex mutex;
  std::string path = "/tmp";
};

PrivateParent& PrivateDirectoryParent() {
  static PrivateParent parent;
  return parent;
}

// A directory that only we can write to.
bool IsPrivateDirectory(const struct stat& info) {
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 022) == 0;
}

struct Directory {
  std::string path;
  DWORD error = ERROR_SUCCESS;
};

Directory MarkerDirectory() {
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
    struct stat info {};
    if (stat(runtime, &info) == 0 && IsPrivateDirectory(info))
      return {runtime};
  }

  std::string path;
  {
    auto& parent = PrivateDirectoryParent();
    std::lock_guard lock(parent.mutex);
    path = parent.path;
  }
  path += "/varnelo-" + std::to_string(geteuid());
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    return {{}, ErrorFromErrno(errno)};
  // lstat: a symbolic link planted in a shared folder is refused, not followed.
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0)
    return {{}, ErrorFromErrno(errno)};
  if (!IsPrivateDirectory(info))
    return {{}, ERROR_ACCESS_DENIED};
  return {path};
}

// The lock file's name: the mutex name with every byte outside a small safe
// set written as %XX, so distinct names never share a file.
std::optional<std::string> LockFileName(std::string_view name) {
  // "Local\" names the caller's session, which is what every name means here.
  if (constexpr std::string_view local = "Local\\"; name.starts_with(local))
    name.remove_prefix(local.size());

  static constexpr char hex[] = "0123456789ABCDEF";
  std::string file;
  for (char c : name) {
    const auto b = static_cast<unsigned char>(c);
    const bool safe = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                      b == '-' || b == '_' || b == '.';
    if (safe) {
      file += c;
    } else {
      file += '%';
      file += hex[b >> 4];
      file += hex[b & 0xF];
    }
  }
  file += ".lock";
  if (file.size() > NAME_MAX)
    return std::nullopt;
  return file;
}

HANDLE Fail(DWORD error) {
  SetLastErrorCode(error);
  return nullptr;
}

} // namespace

void SetPrivateDirectoryParentForTesting(const char* parent) {
  auto& setting = PrivateDirectoryParent();
  std::lock_guard lock(setting.mutex);
  setting.path = parent ? parent : "/tmp";
}

} // namespace vcl::os

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL, const char* name) {
  using namespace vcl::os;
  if (name == nullptr || name[0] == '\0') {
    HANDLE handle = RegisterHandle(std::make_unique<UnnamedMarker>());
    SetLastErrorCode(ERROR_SUCCESS);
    return handle;
  }

  const auto fileName = LockFileName(name);
  if (!fileName)
    return Fail(ERROR_FILENAME_EXCED_RANGE);
  const Directory directory = MarkerDirectory();
  if (directory.error != ERROR_SUCCESS)
    return Fail(directory.error);

  // O_CLOEXEC: a program we start must not keep our marker alive.
  const std::string path = directory.path + '/' + *fileName;
  UniqueFd lockFile(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600));
  if (!lockFile)
    return Fail(ErrorFromErrno(errno));
  struct stat info {};
  if (fstat(lockFile.Get(), &info) != 0 || !S_ISREG(info.st_mode))
    return Fail(ERROR_ACCESS_DENIED);

  DWORD result = ERROR_SUCCESS;
  if (flock(lockFile.Get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK)
      return Fail(ErrorFromErrno(errno));
    result = ERROR_ALREADY_EXISTS;
  }
  HANDLE handle = RegisterHandle(std::make_unique<NamedMarker>(std::move(lockFile)));
  SetLastErrorCode(result);
  return handle;
}
