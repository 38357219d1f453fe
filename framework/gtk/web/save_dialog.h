// The save dialog of a download: a GTK file chooser owned by the main window,
// starting in the user's download folder with the offered name, which replaces
// an existing file only once the user has confirmed it in a box of its own.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

namespace vcl::gtk {

// The full path the user chose; nothing when the dialog was cancelled.
std::optional<std::string> RunSaveDialog(GtkWindow* owner, const std::string& folder,
                                         const std::string& name);

} // namespace vcl::gtk
