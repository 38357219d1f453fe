/*
 * Loads the icon pictures once per process, makes them GTK's default icon list, and can copy that
 * list onto a single window.
 */
#include "app_icon.h"
#include "pixbufs.h"
#include "vcl/resources.h"

#include <gtk/gtk.h>

#include <string>
#include <utility>

namespace vcl::gtk {

void UseProgramIcon() {
  static bool inUse = false;
  if (std::exchange(inUse, true)) {
    return;
  }
  std::vector<GObjectRef<GdkPixbuf>> pictures;
  GList* list = nullptr;
  for (int size : {16, 32, 48, 128, 256}) {
    auto bytes = FindResourceData("MAINICON_" + std::to_string(size), "PNG");
    if (bytes.empty()) {
      continue;
    }
    if (auto picture = PixbufFromFileBytes(bytes)) {
      // The list holds bare pointers; the vector keeps the pictures alive until GTK has taken its
      // references.
      list = g_list_append(list, picture.Get());
      pictures.push_back(std::move(picture));
    }
  }
  if (list != nullptr) {
    gtk_window_set_default_icon_list(list); // takes references of its own
    g_list_free(list);
  }
}

void GiveProgramIcon(GtkWindow* window) {
  UseProgramIcon();
  GList* list = gtk_window_get_default_icon_list();
  gtk_window_set_icon_list(window, list); // takes references of its own
  // Frees only the list cells; the pictures in it still belong to GTK.
  g_list_free(list);
}

} // namespace vcl::gtk
