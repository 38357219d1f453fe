// The program's icon on every window: the PNG pictures compiled into the
// program as resources MAINICON_<size> of type PNG.
#pragma once

#include <gtk/gtk.h>

namespace vcl::gtk {

// Windows realized from now on show the icon. The first call decodes the
// pictures; later calls do nothing.
void UseProgramIcon();

// The icon on a window that was realized without it.
void GiveProgramIcon(GtkWindow* window);

} // namespace vcl::gtk
