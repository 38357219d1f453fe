// Whether a file exists. File names on Linux are bytes; the wide overload
// names them in the ANSI code page (the locale's character set).
#include "vcl/os/codepage.h"
#include "vcl/sysutils.h"

#include <sys/stat.h>

namespace vcl {

bool FileExists(const AnsiString& fileName) {
  if (fileName.empty() || fileName.find('\0') != AnsiString::npos)
    return false;
  struct stat info {};
  // stat follows symbolic links: a link counts as what it points to, and a
  // dangling one as nothing.
  return stat(fileName.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool FileExists(const String& fileName) {
  // A name the code page cannot spell names no file; the lossy form could
  // name a different one.
  const auto name = os::ToAnsiExact(fileName);
  return name && FileExists(*name);
}

} // namespace vcl
