#include "vcl/os/file_modes.h"

#include <atomic>
#include <cstdio>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace vcl::os {
namespace {

constexpr int Unchanged = -1;
std::atomic<int> userMask{Unchanged};

// The process's umask, read without changing it (Linux 4.7 and later
// report it); otherwise by setting it and back.
mode_t CurrentMask() {
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned mask = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, status))
      found = std::sscanf(line, "Umask: %o", &mask) == 1;
    std::fclose(status);
    if (found)
      return static_cast<mode_t>(mask);
  }
  const mode_t mask = umask(022);
  umask(mask);
  return mask;
}

bool HasDefaultAcl(const char* folder) {
  return getxattr(folder, "system.posix_acl_default", nullptr, 0) > 0;
}

} // namespace

void KeepNewFilesPrivate() {
  const mode_t user = umask(077);
  int expected = Unchanged;
  userMask.compare_exchange_strong(expected, static_cast<int>(user));
}

mode_t UserFileModeMask() {
  const int mask = userMask.load();
  return mask == Unchanged ? CurrentMask() : static_cast<mode_t>(mask);
}

void GiveUserFileMode(int fd, const char* folder) {
  const int mask = userMask.load();
  if (mask == Unchanged || HasDefaultAcl(folder))
    return;
  fchmod(fd, 0666 & ~static_cast<mode_t>(mask));
}

} // namespace vcl::os
