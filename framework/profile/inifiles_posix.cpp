// TIniFile on systems without a profile API: our own reader and writer with
// the Windows rules, over files written atomically.
#include "vcl/inifiles.h"

#include "profile_file.h"
#include "profile_text.h"
#include "vcl/os/user_folders.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vcl {
namespace {

constexpr std::size_t ReadBufferChars = 2048;

} // namespace

std::filesystem::path ResolveProfilePath(const String& fileName) {
  const std::filesystem::path name(ToUtf8(fileName));
  if (fileName.find(L'/') != String::npos)
    return name;
  const std::string folder = os::ProgramFolderIn(os::ConfigFolder());
  if (folder.empty())
    return {};
  return std::filesystem::path(folder) / name;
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
