// The system's dialogs: message boxes and the file-open dialog.
#pragma once

#include "model/backend.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace vcl::gtk {

void RunMessageBox(const String& caption, const String& text, backend::MessageBoxKind kind);
// A question with buttons of the program's own (UTF-8; the first is the
// default): the index of the one chosen, or -1 when the box was closed
// otherwise. `running`, if given, points to the box while it runs, so that
// gtk_dialog_response(…, GTK_RESPONSE_NONE) can take it away.
int RunChoiceBox(const String& caption, const std::string& text,
                 const std::vector<std::string>& buttons, GtkWidget** running = nullptr);
std::optional<String> RunFileOpenDialog(const backend::FileDialogRequest& request);

// The window a dialog stands over: the active form, else the main form; nullptr
// when no form is shown (the box is then centred on the screen).
GtkWindow* DialogParent(HWND preferred);

} // namespace vcl::gtk
