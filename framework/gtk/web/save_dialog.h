// The save dialog of a download: a GTK file chooser owned by the main window,
// starting in the user's download folder with the offered name, which replaces
// an existing file only once the user has confirmed it in a box of its own.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

namespace vcl::gtk {

// The full path the user chose; nothing when the dialog was cancelled. With
// `area` (screen coordinates: the page's part of the main window), the dialog
// stands below its top, off the main window's title bar.
std::optional<std::string> RunSaveDialog(GtkWindow* owner, const std::string& folder,
                                         const std::string& name,
                                         const GdkRectangle* area = nullptr);

} // namespace vcl::gtk
