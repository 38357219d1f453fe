// Profile (INI) files: named values in sections, kept in a text file.
#pragma once

#include "vcl/sysutils.h"
#include "vcl/types.h"

#include <filesystem>

namespace vcl {

// One profile file. Reads and writes go to the file each time, so other
// programs' changes are seen and nothing is held open in between.
class TIniFile {
public:
  // On Windows the name goes to the system's profile API as it is: a bare
  // name lies in the Windows folder. Elsewhere a bare name (no '/') names a
  // file in the program's settings folder (see ResolveProfilePath); a name
  // with a '/' is a path of its own.
  explicit TIniFile(const String& fileName);
  ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  // The name as given to the constructor.
  const String& FileName() const;

  // The value of `ident` in `section`, or `def` when the file, the section or
  // the key is missing or the file cannot be read. Like the Windows API with
  // its 2048-character buffer, the result stops at 2047 characters.
  String ReadString(const String& section, const String& ident, const String& def) const;

  // Sets `ident` in `section` to `value`, changing nothing else in the file.
  // Throws EIniFileException ("Unable to write to <FileName>") when the file
  // cannot be written or cannot hold the names or value (line breaks, NUL).
  void WriteString(const String& section, const String& ident, const String& value);

private:
  String fileName_;
#ifndef _WIN32
  std::filesystem::path path_;
#endif
};

#ifndef _WIN32

// Where a profile file lives. A bare name resolves to <config>/varnelo/<name>,
// <config> being the user's configuration folder (vcl/os/user_folders.h:
// $XDG_CONFIG_HOME, else $HOME/.config, an unset, empty or relative variable
// counting as unset). A name containing '/' is used as it is. Empty when no
// home folder can be found.
std::filesystem::path ResolveProfilePath(const String& fileName);
#endif

} // namespace vcl
