// The user's home folder: $HOME, else the account's.
#pragma once

#include <string>

namespace vcl::os {

// "" when neither names one.
std::string HomeDirectory();

} // namespace vcl::os
