// Special folders. Windows programs on this system live in the user's Wine
// prefix, so the Program Files folder is that prefix's.
#include "last_error.h"
#include "vcl/os/errors.h"
#include "vcl/os/user_folders.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace vcl::os {
namespace {

// $WINEPREFIX, or ~/.wine as Wine itself defaults; without trailing slashes.
std::string WinePrefix() {
  std::string prefix;
  if (const char* configured = std::getenv("WINEPREFIX"); configured && *configured)
    prefix = configured;
  else
    prefix = HomeFolder() + "/.wine";
  while (prefix.size() > 1 && prefix.back() == '/')
    prefix.pop_back();
  if (prefix == "/")
    prefix.clear();
  return prefix;
}

bool IsDirectory(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A 32-bit program in a 64-bit prefix sees "Program Files (x86)" as its
// Program Files; a 32-bit prefix has only "Program Files".
std::optional<std::string> ProgramFilesFolder() {
  const std::string driveC = WinePrefix() + "/drive_c/";
  for (const char* name : {"Program Files (x86)", "Program Files"}) {
    if (std::string folder = driveC + name; IsDirectory(folder))
      return folder;
  }
  return std::nullopt;
}

} // namespace
} // namespace vcl::os

BOOL SHGetSpecialFolderPathA(HWND, char* path, int csidl, BOOL) {
  using namespace vcl::os;
  if (path == nullptr || csidl != CSIDL_PROGRAM_FILES) {
    SetLastErrorCode(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The folder is never created: it belongs to the Wine prefix.
  const auto folder = ProgramFilesFolder();
  if (!folder) {
    SetLastErrorCode(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  if (folder->size() + 1 > static_cast<std::size_t>(MAX_PATH)) {
    SetLastErrorCode(ERROR_FILENAME_EXCED_RANGE);
    return FALSE;
  }
  std::memcpy(path, folder->c_str(), folder->size() + 1);
  return TRUE;
}
