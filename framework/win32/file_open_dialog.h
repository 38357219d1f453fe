// The system's common item dialog for opening a file.
#pragma once

#include "model/backend.h"

#include <optional>

namespace vcl::win32 {

// Shows the dialog modally to the whole program; the chosen item's file-system
// path (its display name when it has none), or nothing when cancelled. Throws
// EPlatformVersionException where the system has no such dialog.
std::optional<String> RunFileOpenDialog(const backend::FileDialogRequest& request);

} // namespace vcl::win32
