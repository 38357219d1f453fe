// The single-instance marker: a named mutex is a lock on a file named for it.
//
// The lock (flock) belongs to the open file description, so it is released
// when the handle is closed or the process ends in any way, kill -9 included.
// Like a Windows mutex, asking for a name that is already held still gives a
// handle, with ERROR_ALREADY_EXISTS as the last error; that holds within one
// process too.
//
// The lock file lives in the first of these places where it can be opened and
// locked; every copy tries them in the same order, so copies meet at the same
// file:
//  1. $XDG_RUNTIME_DIR, the session's own folder;
//  2. /tmp/varnelo-<uid>, made private by the first copy;
//  3. $XDG_CACHE_HOME/varnelo (~/.cache/varnelo), which no other user can
//     make first; the file's name carries the host's, as a home folder may be
//     shared between machines.
// A place that is not a folder of ours closed to others is passed over (one
// that another user made first, say), and so is one where the file cannot be
// made, opened or locked (a read-only runtime folder, a folder or an
// unreadable file in the way). When no place works the call fails with
// ERROR_PATH_NOT_FOUND: never with an error that says another copy runs, so a
// user is never locked out of the program.
#include "vcl/os/single_instance.h"
#include "home_directory.h"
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

bool IsAbsolute(const char* path) {
  return path != nullptr && path[0] == '/';
}

// $XDG_RUNTIME_DIR when it is a private directory of ours; it is never made.
std::optional<std::string> RuntimeDirectory() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat info {};
  if (!IsAbsolute(runtime) || stat(runtime, &info) != 0 || !IsPrivateDirectory(info))
    return std::nullopt;
  return runtime;
}

// A private directory of ours at `path`, made if missing. lstat: a symbolic
// link planted in a shared folder is refused, not followed.
std::optional<std::string> PrivateDirectory(std::string path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    return std::nullopt;
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || !IsPrivateDirectory(info))
    return std::nullopt;
  return path;
}

std::optional<std::string> SharedTemporaryDirectory() {
  std::string parent;
  {
    auto& setting = PrivateDirectoryParent();
    std::lock_guard lock(setting.mutex);
    parent = setting.path;
  }
  return PrivateDirectory(parent + "/varnelo-" + std::to_string(geteuid()));
}

// The user's cache folder, made (owner-only) with its missing parents.
std::optional<std::string> CacheDirectory() {
  std::string cache;
  if (const char* configured = std::getenv("XDG_CACHE_HOME"); IsAbsolute(configured))
    cache = configured;
  else if (const std::string home = HomeDirectory(); IsAbsolute(home.c_str()))
    cache = home + "/.cache";
  else
    return std::nullopt;
  for (std::size_t slash = cache.find('/', 1); slash != std::string::npos;
       slash = cache.find('/', slash + 1))
    mkdir(cache.substr(0, slash).c_str(), 0700); // an existing one is fine; the last says
  if (mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST)
    return std::nullopt;
  return PrivateDirectory(cache + "/varnelo");
}

// `text` with every byte outside a small safe set written as %XX, so that
// distinct texts never share a file name and none names a path.
std::string Escaped(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string escaped;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    const bool safe = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                      b == '-' || b == '_' || b == '.';
    if (safe) {
      escaped += c;
    } else {
      escaped += '%';
      escaped += hex[b >> 4];
      escaped += hex[b & 0xF];
    }
  }
  return escaped;
}

std::string HostName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0)
    return {};
  return name;
}

// The mutex name without the "Local\" prefix, which names the caller's
// session: what every name means here.
std::string_view SessionName(std::string_view name) {
  if (constexpr std::string_view local = "Local\\"; name.starts_with(local))
    name.remove_prefix(local.size());
  return name;
}

struct Lock {
  UniqueFd file;
  DWORD result; // ERROR_SUCCESS, or ERROR_ALREADY_EXISTS when another holds it
};

// Opens (making it if need be) and locks the lock file at `path`; nothing
// when that cannot be done there.
std::optional<Lock> TryLock(const std::string& path) {
  // O_CLOEXEC: a program we start must not keep our marker alive. Reading is
  // all a lock needs.
  UniqueFd file(open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600));
  struct stat info {};
  if (!file || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::nullopt;
  if (flock(file.Get(), LOCK_EX | LOCK_NB) == 0)
    return Lock{std::move(file), ERROR_SUCCESS};
  if (errno == EWOULDBLOCK)
    return Lock{std::move(file), ERROR_ALREADY_EXISTS};
  return std::nullopt;
}

std::optional<Lock> TryLockIn(const std::optional<std::string>& directory,
                              const std::string& fileName) {
  if (!directory || fileName.size() > NAME_MAX)
    return std::nullopt;
  return TryLock(*directory + '/' + fileName);
}

std::optional<Lock> LockNamed(std::string_view name) {
  const std::string fileName = Escaped(name) + ".lock";
  if (auto lock = TryLockIn(RuntimeDirectory(), fileName))
    return lock;
  if (auto lock = TryLockIn(SharedTemporaryDirectory(), fileName))
    return lock;
  // '@' is never part of an escaped name.
  return TryLockIn(CacheDirectory(), Escaped(name) + '@' + Escaped(HostName()) + ".lock");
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

  const std::string_view sessionName = SessionName(name);
  if (Escaped(sessionName).size() + std::string_view(".lock").size() > NAME_MAX)
    return Fail(ERROR_FILENAME_EXCED_RANGE);
  auto lock = LockNamed(sessionName);
  if (!lock)
    return Fail(ERROR_PATH_NOT_FOUND);
  HANDLE handle = RegisterHandle(std::make_unique<NamedMarker>(std::move(lock->file)));
  SetLastErrorCode(lock->result);
  return handle;
}
