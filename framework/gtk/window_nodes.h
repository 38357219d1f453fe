// Which model window a GTK widget stands for: every peer marks its widget with
// its HWND, and input on a widget belongs to the nearest marked ancestor.
#pragma once

#include "model/backend.h"

#include <gtk/gtk.h>

namespace vcl::gtk {

void MarkWidget(GtkWidget* widget, HWND node);

// The node of the widget or of its nearest marked ancestor; nullptr for a
// widget that is not ours (a dialog of the system, say).
HWND NodeOfWidget(GtkWidget* widget);

// The form a node belongs to.
TForm* FormOfNode(HWND node);

} // namespace vcl::gtk
