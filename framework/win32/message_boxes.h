// The program's message box and its standard error box.
#pragma once

#include "model/backend.h"

namespace vcl::win32 {

// A message: a task dialog without icon with one OK button (common controls
// 6), or the system's plain message box where task dialogs are missing. An
// error: the system's message box with the error icon and one OK button.
// Either is modal to the whole program.
void ShowMessageBox(const String& caption, const String& text, backend::MessageBoxKind kind);

} // namespace vcl::win32
