// When the shell cannot start a file it says so in a box of its own,
// captioned with the file's name. On Windows the system's shell does that by
// itself; here ShellExecuteA describes the failure and hands it to the GUI
// backend, which installs the notifier that shows the box. Without one (the
// OS services on their own) nothing is shown; the call fails all the same.
#pragma once

#include "vcl/types.h"

#include <functional>

#ifndef _WIN32

namespace vcl::os {

struct ShellFailureNotice {
  String Caption; // the file's name
  String Text;    // what went wrong, for the user
};

using ShellFailureNotifier = std::function<void(const ShellFailureNotice&)>;

// Installs `notifier` (an empty one: none) and returns the one it replaces.
ShellFailureNotifier SetShellFailureNotifier(ShellFailureNotifier notifier);

} // namespace vcl::os

#endif
