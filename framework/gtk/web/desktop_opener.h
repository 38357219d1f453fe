// Handing an address to the desktop's own program for it: the default browser
// for a web address, the mail program for mailto:. That is xdg-open, found on
// PATH and started without a shell, in a session of its own so that it
// outlives the program.
#pragma once

#include <string>

namespace vcl::gtk {

// False when xdg-open cannot be started, with the system's reason in `reason`.
bool OpenOnDesktop(const std::string& address, std::string& reason);

} // namespace vcl::gtk
