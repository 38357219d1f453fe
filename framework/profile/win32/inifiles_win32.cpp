// TIniFile on the system's profile API. The name goes to the system as it is,
// so a bare name lies in the Windows folder.
#include "vcl/inifiles.h"

#include <windows.h>

namespace vcl {
namespace {

// The system's read function fills a buffer of this many characters, so a
// longer value comes back cut to one character less.
constexpr DWORD ReadBufferChars = 2048;

} // namespace

TIniFile::TIniFile(const String& fileName) : fileName_(fileName) {}

// The system may keep a cached copy of the file; ask it to write that out.
TIniFile::~TIniFile() {
  WritePrivateProfileStringW(nullptr, nullptr, nullptr, fileName_.c_str());
}

const String& TIniFile::FileName() const {
  return fileName_;
}

String TIniFile::ReadString(const String& section, const String& ident, const String& def) const {
  wchar_t buffer[ReadBufferChars];
  const DWORD length = GetPrivateProfileStringW(section.c_str(), ident.c_str(), def.c_str(), buffer,
                                                ReadBufferChars, fileName_.c_str());
  return String(buffer, length);
}

void TIniFile::WriteString(const String& section, const String& ident, const String& value) {
  if (!WritePrivateProfileStringW(section.c_str(), ident.c_str(), value.c_str(), fileName_.c_str()))
    throw EIniFileException(FormatOne(L"Unable to write to %s", FileName()));
}

} // namespace vcl
