// The single-instance marker: a named mutex is a lock on a file named for it.
//
// The lock (flock) belongs to the open file description, so it is released
// when the handle is closed or the process ends in any way, kill -9 included.
// Like a Windows mutex, asking for a name that is already held still gives a
// handle, with ERROR_ALREADY_EXISTS as the last error; that holds within one
// process too.
//
// A copy locks a file in every place of LockPlaces (single_instance.h) that
// works, in that order, and stops at the first that another copy holds. The
// places follow from the user id, the display and the machine, not from the
// environment ($XDG_RUNTIME_DIR may be set or not), and every copy of the
// user tries the folder in /tmp, so any two copies on one display meet: a
// copy started with $XDG_RUNTIME_DIR and one started without, or one that
// started before the user's session folder came to be and one after. A
// place is passed over when it is not a folder of ours closed to others (one
// that another user made first, say) or when the file cannot be made, opened
// or locked there (a read-only session folder, a folder or an unreadable file
// in the way): every copy passes over the same. When no place works the call
// fails with ERROR_PATH_NOT_FOUND: never with an error that says another
// copy runs, so a user is never locked out of the program.
//
// The fixed order means two copies starting together cannot refuse each
// other: the one that locks the first place they share carries on.
#include "vcl/os/single_instance.h"
#include "kernel_handles.h"
#include "last_error.h"
#include "lock_places.h"
#include "unique_fd.h"
#include "vcl/os/errors.h"
#include "vcl/os/user_folders.h"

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
#include <vector>

namespace vcl::os {
namespace {

class NamedMarker : public KernelObject {
public:
  explicit NamedMarker(std::vector<UniqueFd> lockFiles) : lockFiles_(std::move(lockFiles)) {}

private:
  std::vector<UniqueFd> lockFiles_;
};

// A mutex without a name is private to its creator: nothing to lock.
class UnnamedMarker : public KernelObject {};

struct Parents {
  std::mutex mutex;
  LockFolderParents folders;
};

Parents& FolderParents() {
  static Parents parents;
  return parents;
}

LockFolderParents CurrentParents() {
  auto& parents = FolderParents();
  std::lock_guard lock(parents.mutex);
  return parents.folders;
}

// A directory that only we can write to.
bool IsPrivateDirectory(const struct stat& info) {
  return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 022) == 0;
}

// lstat: a symbolic link planted in a shared folder is refused, not followed.
bool IsPrivateDirectoryAt(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && IsPrivateDirectory(info);
}

// A private directory of ours at `path`, made if missing.
bool MakePrivateDirectory(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    return false;
  return IsPrivateDirectoryAt(path);
}

// The cache folder is made (owner-only) with its missing parents.
bool MakeCacheFolder(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1))
    mkdir(folder.substr(0, slash).c_str(), 0700); // an existing one is fine; the last says
  return MakePrivateDirectory(folder);
}

// The session folder is the system's to make, never ours.
bool PrepareFolder(const LockPlace& place) {
  switch (place.kind) {
  case LockPlace::Kind::Runtime:
    return IsPrivateDirectoryAt(place.folder);
  case LockPlace::Kind::Temporary:
    return MakePrivateDirectory(place.folder);
  case LockPlace::Kind::Cache:
    return MakeCacheFolder(place.folder);
  }
  return false;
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
  bool held; // by another handle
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
  // For the user alone, whatever made it wider.
  if (info.st_uid == geteuid() && (info.st_mode & 07777) != 0600)
    fchmod(file.Get(), 0600);
  if (flock(file.Get(), LOCK_EX | LOCK_NB) == 0)
    return Lock{std::move(file), false};
  if (errno == EWOULDBLOCK)
    return Lock{std::move(file), true};
  return std::nullopt;
}

struct Locks {
  std::vector<UniqueFd> files;
  DWORD result = ERROR_SUCCESS; // ERROR_ALREADY_EXISTS when another holds one
};

std::optional<Locks> LockNamed(std::string_view name) {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  Locks locks;
  for (const LockPlace& place : LockPlaces(CurrentParents(), CacheFolder(), geteuid(), name,
                                           DisplaySession(display, wayland), HostName())) {
    if (place.fileName.size() > NAME_MAX || !PrepareFolder(place))
      continue;
    auto lock = TryLock(place.folder + '/' + place.fileName);
    if (!lock)
      continue;
    locks.files.push_back(std::move(lock->file));
    if (lock->held) {
      locks.result = ERROR_ALREADY_EXISTS;
      break;
    }
  }
  if (locks.files.empty())
    return std::nullopt;
  return locks;
}

HANDLE Fail(DWORD error) {
  SetLastErrorCode(error);
  return nullptr;
}

} // namespace

void SetLockFolderParentsForTesting(const char* runtime, const char* temporary) {
  auto& parents = FolderParents();
  std::lock_guard lock(parents.mutex);
  parents.folders = LockFolderParents{};
  if (runtime)
    parents.folders.runtime = runtime;
  if (temporary)
    parents.folders.temporary = temporary;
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
  if (EscapedForFileName(sessionName).size() + std::string_view(".lock").size() > NAME_MAX)
    return Fail(ERROR_FILENAME_EXCED_RANGE);
  auto locks = LockNamed(sessionName);
  if (!locks)
    return Fail(ERROR_PATH_NOT_FOUND);
  HANDLE handle = RegisterHandle(std::make_unique<NamedMarker>(std::move(locks->files)));
  SetLastErrorCode(locks->result);
  return handle;
}
