// TIniFile on systems without a profile API: our own reader and writer with
// the Windows rules, over files written atomically.
#include "vcl/inifiles.h"

#include "profile_file.h"
#include "profile_text.h"

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace vcl {
namespace {

constexpr std::size_t ReadBufferChars = 2048;
constexpr const char* ProgramFolderName = "varnelo";

std::optional<std::filesystem::path> NonEmptyEnvironmentPath(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0')
    return std::nullopt;
  return std::filesystem::path(value);
}

std::filesystem::path AccountHome() {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
    buffer.resize(buffer.size() * 2);
  if (found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0')
    return {};
  return found->pw_dir;
}

std::filesystem::path ConfigHome() {
  if (const auto xdg = NonEmptyEnvironmentPath("XDG_CONFIG_HOME"); xdg && xdg->is_absolute())
    return *xdg;
  const auto homeVariable = NonEmptyEnvironmentPath("HOME");
  const std::filesystem::path home = homeVariable ? *homeVariable : AccountHome();
  if (home.empty())
    return {};
  return home / ".config";
}

} // namespace

std::filesystem::path ResolveProfilePath(const String& fileName) {
  const std::filesystem::path name(ToUtf8(fileName));
  if (fileName.find(L'/') != String::npos)
    return name;
  const std::filesystem::path configHome = ConfigHome();
  if (configHome.empty())
    return {};
  return configHome / ProgramFolderName / name;
}

TIniFile::TIniFile(const String& fileName)
    : fileName_(fileName), path_(ResolveProfilePath(fileName)) {}

// Writes are durable when WriteString returns, so there is no cached copy of
// the file to flush here.
TIniFile::~TIniFile() = default;

const String& TIniFile::FileName() const {
  return fileName_;
}

String TIniFile::ReadString(const String& section, const String& ident, const String& def) const {
  std::optional<String> value;
  if (!path_.empty()) {
    try {
      value = profile::ReadValue(profile::ReadFileBytes(path_), section, ident);
    } catch (const std::exception&) {
      // An unreadable file reads like a missing one, as on Windows.
    }
  }
  return profile::FitToBuffer(value.value_or(def), ReadBufferChars);
}

void TIniFile::WriteString(const String& section, const String& ident, const String& value) {
  try {
    if (path_.empty())
      throw std::runtime_error("no home folder for the settings");
    const std::vector<std::uint8_t> old = profile::ReadFileBytes(path_);
    profile::WriteFileAtomically(path_, profile::WriteValue(old, section, ident, value));
  } catch (const std::exception&) {
    throw EIniFileException(FormatOne(L"Unable to write to %s", FileName()));
  }
}

} // namespace vcl
