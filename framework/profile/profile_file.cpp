#include "profile_file.h"
#include "vcl/os/file_modes.h"

#include <cerrno>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vcl::profile {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void ThrowError(int error, const std::string& what, const fs::path& path) {
  throw std::system_error(error, std::generic_category(), what + " '" + path.string() + "'");
}

[[noreturn]] void ThrowErrno(const std::string& what, const fs::path& path) {
  ThrowError(errno, what, path);
}

bool HasNoWriteBit(mode_t mode) {
  return (mode & 0222) == 0;
}

class UniqueFd {
public:
  explicit UniqueFd(int fd = -1) : fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Closes now, so that a failing close (a late write error) can be reported.
  int Close() { return ::close(std::exchange(fd_, -1)); }

private:
  int fd_;
};

// Temporary files are named ".<target's name>.XXXXXX", the X's six letters
// or digits drawn at random.
constexpr std::string_view TempNameLetters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t TempNameRandomLength = 6;

std::string TempNamePrefix(const fs::path& target) {
  return "." + target.filename().string() + ".";
}

bool IsTempNameOf(std::string_view name, const std::string& prefix) {
  return name.size() == prefix.size() + TempNameRandomLength && name.starts_with(prefix) &&
         name.substr(prefix.size()).find_first_not_of(TempNameLetters) == std::string_view::npos;
}

// Names need not be secret (the file is made with O_EXCL, and a clash only
// means another try), only unlikely to be taken.
std::string RandomLetters() {
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, TempNameLetters.size() - 1);
  std::string letters;
  for (std::size_t i = 0; i < TempNameRandomLength; ++i)
    letters += TempNameLetters[pick(random)];
  return letters;
}

// A temporary file that is removed unless it was renamed into place. A new
// file gets the mode any program's new file gets: 0666 less the umask (or
// what the folder's default ACL says).
class TempFile {
public:
  explicit TempFile(const fs::path& target) {
    const std::string prefix = (target.parent_path() / TempNamePrefix(target)).string();
    constexpr int Attempts = 100;
    for (int attempt = 0; attempt < Attempts && !fd_; ++attempt) {
      path_ = prefix + RandomLetters();
      fd_ = UniqueFd(::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
      if (!fd_ && errno != EEXIST)
        break;
    }
    if (!fd_)
      ThrowErrno("cannot create a temporary file next to", target);
  }
  ~TempFile() {
    if (!renamed_)
      ::unlink(path_.c_str());
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  UniqueFd& fd() { return fd_; }

  void RenameTo(const fs::path& target) {
    if (::rename(path_.c_str(), target.c_str()) != 0)
      ThrowErrno("cannot replace", target);
    renamed_ = true;
  }

private:
  fs::path path_;
  UniqueFd fd_;
  bool renamed_ = false;
};

void WriteAll(int fd, std::span<const std::uint8_t> bytes, const fs::path& target) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR)
        continue;
      ThrowErrno("cannot write", target);
    }
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
}

// Creates `folder` and its missing parents, owner-only.
void EnsureFolder(const fs::path& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode))
      ThrowError(ENOTDIR, "not a folder:", folder);
    return;
  }
  if (errno != ENOENT)
    ThrowErrno("cannot reach folder", folder);
  const fs::path parent = folder.parent_path();
  if (!parent.empty() && parent != folder)
    EnsureFolder(parent);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    ThrowErrno("cannot create folder", folder);
}

void SyncFolder(const fs::path& folder) {
  const UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd)
    ThrowErrno("cannot open folder", folder);
  // Some file systems cannot flush a folder and say so; that is no failure.
  if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOTSUP)
    ThrowErrno("cannot flush folder", folder);
}

// Removes the temporary files that writers of `target` killed mid-write left
// behind; one written to within the last minute may belong to a writer at work.
void RemoveLeftoverTempFiles(const fs::path& target, const fs::path& folder) {
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
  if (!listing)
    return;
  const std::string prefix = TempNamePrefix(target);
  constexpr ::time_t LeftoverAge = 60;
  const ::time_t writtenBefore = ::time(nullptr) - LeftoverAge;
  while (const dirent* entry = ::readdir(listing.get())) {
    if (!IsTempNameOf(entry->d_name, prefix))
      continue;
    struct stat st {};
    if (::fstatat(::dirfd(listing.get()), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode) && st.st_mtime < writtenBefore)
      (void)::unlinkat(::dirfd(listing.get()), entry->d_name, 0);
  }
}

// The file a write really goes to: the target of a symbolic link.
fs::path ResolveTarget(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
    return fs::canonical(path); // throws fs::filesystem_error, a std::system_error
  return path;
}

} // namespace

std::vector<std::uint8_t> ReadFileBytes(const fs::path& path) {
  // O_NONBLOCK: opening a named pipe must not hang; regular files ignore it.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) {
    if (errno == ENOENT || errno == ENOTDIR)
      return {};
    ThrowErrno("cannot open", path);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0)
    ThrowErrno("cannot inspect", path);
  if (!S_ISREG(st.st_mode))
    ThrowError(S_ISDIR(st.st_mode) ? EISDIR : EINVAL, "not a regular file:", path);

  // Read to the end even if the file grew since fstat.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size())
      bytes.resize(bytes.size() * 2);
    const ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR)
        continue;
      ThrowErrno("cannot read", path);
    }
    if (got == 0)
      break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

void WriteFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes) {
  if (!path.has_filename())
    ThrowError(EISDIR, "no file name in", path);
  const fs::path target = ResolveTarget(path);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");

  EnsureFolder(folder);
  struct stat folderStat {};
  if (::stat(folder.c_str(), &folderStat) != 0)
    ThrowErrno("cannot inspect folder", folder);
  if (HasNoWriteBit(folderStat.st_mode))
    ThrowError(EACCES, "folder is read-only:", folder);

  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT)
    ThrowErrno("cannot inspect", target);
  if (exists) {
    if (!S_ISREG(old.st_mode))
      ThrowError(S_ISDIR(old.st_mode) ? EISDIR : EINVAL, "not a regular file:", target);
    if (HasNoWriteBit(old.st_mode))
      ThrowError(EACCES, "file is read-only:", target);
  }

  RemoveLeftoverTempFiles(target, folder);
  TempFile temp(target);
  const int fd = temp.fd().get();
  if (exists) {
    // Keep the owner when an administrator edits a user's file; an ordinary
    // user cannot give files away and keeps the file as theirs anyway, so a
    // refusal is no error.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      [[maybe_unused]] const bool givenBack = ::fchown(fd, old.st_uid, old.st_gid) == 0;
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0)
      ThrowErrno("cannot set the mode of a temporary file for", target);
  } else {
    vcl::os::GiveUserFileMode(fd, folder.c_str());
  }
  WriteAll(fd, bytes, target);
  if (::fsync(fd) != 0)
    ThrowErrno("cannot flush", target);
  if (temp.fd().Close() != 0)
    ThrowErrno("cannot close", target);
  temp.RenameTo(target);
  SyncFolder(folder);
}

} // namespace vcl::profile
