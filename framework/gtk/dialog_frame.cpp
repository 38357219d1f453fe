#include "dialog_frame.h"

namespace vcl::gtk {

void UseDialogFrame(GtkWindow* window) {
  gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_DIALOG);
  gtk_window_set_resizable(window, FALSE);
  // The hints go on the native window, which exists once the widget is realized.
  gtk_widget_realize(GTK_WIDGET(window));
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  gdk_window_set_functions(native, static_cast<GdkWMFunction>(GDK_FUNC_MOVE | GDK_FUNC_CLOSE));
  gdk_window_set_decorations(
      native, static_cast<GdkWMDecoration>(GDK_DECOR_BORDER | GDK_DECOR_TITLE | GDK_DECOR_MENU));
}

void FocusMappedWindow(GtkWidget* window) {
  gdk_window_focus(gtk_widget_get_window(window), GDK_CURRENT_TIME);
}

namespace {
gboolean OnMapped(GtkWidget* window, GdkEvent*, gpointer) {
  FocusMappedWindow(window);
  return FALSE;
}
} // namespace

void FocusWhenMapped(GtkWindow* window) {
  // No data to outlive: the handler goes with the window.
  g_signal_connect(window, "map-event", G_CALLBACK(&OnMapped), nullptr);
}

} // namespace vcl::gtk
