/*
 * Hangs a model window's pointer on a GTK widget and finds it again from the widgets inside.
 */
#include "window_nodes.h"

namespace vcl::gtk {
namespace {
constexpr char NodeKey[] = "varnelo-window";
}

void MarkWidget(GtkWidget* widget, HWND node) {
  // GObject gets a bare pointer here: the widget does not own the node.
  g_object_set_data(G_OBJECT(widget), NodeKey, node);
}

HWND NodeOfWidget(GtkWidget* widget) {
  for (GtkWidget* w = widget; w != nullptr; w = gtk_widget_get_parent(w)) {
    if (auto* node = static_cast<HWND>(g_object_get_data(G_OBJECT(w), NodeKey))) {
      return node;
    }
  }
  return nullptr;
}

TForm* FormOfNode(HWND node) {
  return node != nullptr && node->Control != nullptr ? node->Control->ParentForm() : nullptr;
}

} // namespace vcl::gtk
