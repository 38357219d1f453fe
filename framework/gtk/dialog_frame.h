// Dialog windows: the window manager's frame of a dialog (a title and a close
// box, no minimize or maximize box), and the keyboard focus when they appear.
#pragma once

#include <gtk/gtk.h>

namespace vcl::gtk {

void UseDialogFrame(GtkWindow* window);

// Gives a window the keyboard focus whenever it appears on screen. A window
// manager does that for a new window; without one, nobody else does.
void FocusWhenMapped(GtkWindow* window);
// The same, once, for a window that is on screen now.
void FocusMappedWindow(GtkWidget* window);

} // namespace vcl::gtk
