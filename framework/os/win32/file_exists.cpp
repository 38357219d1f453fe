// Whether a file exists, through the file system's attributes.
#include "vcl/sysutils.h"

#include <windows.h>

namespace vcl {
namespace {

bool IsFile(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace

// A name with a NUL in it would name a different, shorter one: no file.
bool FileExists(const String& fileName) {
  if (fileName.empty() || fileName.find(L'\0') != String::npos)
    return false;
  return IsFile(GetFileAttributesW(fileName.c_str()));
}

bool FileExists(const AnsiString& fileName) {
  if (fileName.empty() || fileName.find('\0') != AnsiString::npos)
    return false;
  return IsFile(GetFileAttributesA(fileName.c_str()));
}

} // namespace vcl
