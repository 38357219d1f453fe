// A form's drawing area: a GtkLayout whose accessible object (ATK) has, besides
// the child widgets, one child per picture of the model's accessibility tree
// (TForm::AccessiblePictures): role, name, description, state, extents, the
// default action and the focus, as the model describes them.
#pragma once

#include "vcl/forms.h"

#include <gtk/gtk.h>

namespace vcl::gtk {

// A new drawing area for `form` (a floating reference, as gtk_layout_new gives).
GtkWidget* NewFormSurface(TForm& form);

// The model moved the keyboard to `picture`, or away from the pictures
// (nullptr): the surface takes or gives up the native focus, and the
// accessibility layer hears which picture is focused.
void SurfacePictureFocusChanged(GtkWidget* surface, TControl* picture);
// A picture came into the tree or left it, or its busy state changed.
void SurfaceAccessibleChanged(GtkWidget* surface, TControl& control);

} // namespace vcl::gtk
