// The single-instance marker's naming, shared by its rule and its locking.
#pragma once

#include <string>
#include <string_view>

namespace vcl::os {

// `text` with every byte outside a small safe set written as %XX, so that
// distinct texts never share a file name and none names a path. Never
// contains '@'.
std::string EscapedForFileName(std::string_view text);

} // namespace vcl::os
