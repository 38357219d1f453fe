// The user's folders on this system, each found by one rule that every part
// of the program follows: the settings file, the single-instance marker, the
// Wine prefix, the web page's data and cache, the dialogs' start folders; and
// the name of the program's own folder in them.
//
// A folder named by an environment variable counts only when it is an
// absolute path. An empty or relative value is ignored, as if it were not
// set (the XDG Base Directory rule, applied to $HOME too): a relative path
// would mean another folder in every working directory.
//
// Each call reads the environment as it is then. "" means there is no such
// folder. A folder never ends in '/', unless it is "/" itself.
#pragma once

#include <string>

namespace vcl::os {

// $HOME, else the home folder of the user's account.
std::string HomeFolder();

// $XDG_CONFIG_HOME, else <home>/.config.
std::string ConfigFolder();

// $XDG_CACHE_HOME, else <home>/.cache.
std::string CacheFolder();

// $XDG_DATA_HOME, else <home>/.local/share.
std::string DataFolder();

// The folder the user keeps downloads in: XDG_DOWNLOAD_DIR in
// <config>/user-dirs.dirs ("$HOME/..." or an absolute path) when that folder
// exists, else the home folder.
std::string DownloadFolder();

// The name of the program's own folder in the user's folders (the settings
// in <config>/varnelo, the web page's data and cache in <data>/varnelo and
// <cache>/varnelo) and, followed by "-<uid>", in the temporary folder.
inline constexpr char ProgramFolderName[] = "varnelo";

// The program's own folder in `folder` (one of the above); "" when `folder`
// is "".
std::string ProgramFolderIn(const std::string& folder);

} // namespace vcl::os
