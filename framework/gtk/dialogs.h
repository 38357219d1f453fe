// The system's dialogs: message boxes and the file-open dialog.
#pragma once

#include "model/backend.h"

#include <gtk/gtk.h>

namespace vcl::gtk {

void RunMessageBox(const String& caption, const String& text, backend::MessageBoxKind kind);
std::optional<String> RunFileOpenDialog(const backend::FileDialogRequest& request);

// The window a dialog stands over: the active form, else the main form; nullptr
// when no form is shown (the box is then centred on the screen).
GtkWindow* DialogParent(HWND preferred);

} // namespace vcl::gtk
