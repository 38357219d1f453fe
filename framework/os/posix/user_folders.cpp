// The user's folders: see vcl/os/user_folders.h.
#include "vcl/os/user_folders.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vcl::os {
namespace {

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

// `path` when it is absolute, else "".
std::string AbsoluteFolder(const char* path) {
  if (path == nullptr || path[0] != '/')
    return {};
  return WithoutTrailingSlashes(path);
}

// `tail` inside `folder`; "" when there is no folder.
std::string Inside(const std::string& folder, std::string_view tail) {
  if (folder.empty())
    return {};
  tail.remove_prefix(std::min(tail.find_first_not_of('/'), tail.size()));
  if (tail.empty())
    return folder;
  return WithoutTrailingSlashes((folder == "/" ? "" : folder) + '/' + std::string(tail));
}

// The account's home folder, found by the real user id: the user who started
// the program, whose home GLib and the shell's "~" name too. An entry that
// does not fit the buffer is asked for again with a larger one.
std::string AccountHome() {
  constexpr std::size_t LargestBuffer = 1 << 20;
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  int error;
  while ((error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
         buffer.size() < LargestBuffer)
    buffer.resize(buffer.size() * 2);
  if (error != 0 || found == nullptr)
    return {};
  return AbsoluteFolder(found->pw_dir);
}

// The folder an XDG variable names, else its default inside the home folder.
std::string XdgFolder(const char* variable, std::string_view defaultInsideHome) {
  if (std::string configured = AbsoluteFolder(std::getenv(variable)); !configured.empty())
    return configured;
  return Inside(HomeFolder(), defaultInsideHome);
}

// The folder one line of user-dirs.dirs gives downloads, when it is
// XDG_DOWNLOAD_DIR="$HOME/..." or XDG_DOWNLOAD_DIR="/...". The file is
// written for the shell; a quoted relative path is ignored like a relative
// XDG variable.
std::optional<std::string> DownloadFolderOnLine(std::string_view line, const std::string& home) {
  const auto skipBlanks = [&line] {
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
  };
  const auto take = [&line](std::string_view expected) {
    if (!line.starts_with(expected))
      return false;
    line.remove_prefix(expected.size());
    return true;
  };
  skipBlanks();
  if (!take("XDG_DOWNLOAD_DIR"))
    return std::nullopt;
  skipBlanks();
  if (!take("="))
    return std::nullopt;
  skipBlanks();
  if (!take("\""))
    return std::nullopt;
  const std::size_t closingQuote = line.rfind('"');
  if (closingQuote == std::string_view::npos)
    return std::nullopt;
  const std::string_view value = line.substr(0, closingQuote);
  if (value.starts_with("$HOME")) {
    std::string folder = Inside(home, value.substr(5));
    return folder.empty() ? std::nullopt : std::optional(folder);
  }
  if (value.starts_with('/'))
    return WithoutTrailingSlashes(std::string(value));
  return std::nullopt;
}

// The download folder user-dirs.dirs names (the last line that names one),
// or "".
std::string ConfiguredDownloadFolder(const std::string& home) {
  const std::string config = ConfigFolder();
  if (config.empty())
    return {};
  std::ifstream file(Inside(config, "user-dirs.dirs"));
  std::string folder;
  for (std::string line; std::getline(file, line);) {
    if (auto named = DownloadFolderOnLine(line, home))
      folder = std::move(*named);
  }
  return folder;
}

bool IsFolder(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string HomeFolder() {
  if (std::string home = AbsoluteFolder(std::getenv("HOME")); !home.empty())
    return home;
  return AccountHome();
}

std::string ConfigFolder() {
  return XdgFolder("XDG_CONFIG_HOME", ".config");
}

std::string CacheFolder() {
  return XdgFolder("XDG_CACHE_HOME", ".cache");
}

std::string DataFolder() {
  return XdgFolder("XDG_DATA_HOME", ".local/share");
}

std::string DownloadFolder() {
  const std::string home = HomeFolder();
  if (std::string configured = ConfiguredDownloadFolder(home);
      !configured.empty() && IsFolder(configured))
    return configured;
  return home;
}

std::string ProgramFolderIn(const std::string& folder) {
  return Inside(folder, ProgramFolderName);
}

} // namespace vcl::os
