/*
 * Keeps one control's widget placed in its parent's GtkLayout. The widget may arrive with the
 * constructor or later through Attach; until then SetBounds and SetVisible only remember their
 * values, which Attach applies.
 */
#include "peers.h"
#include "window_nodes.h"

#include <algorithm>

namespace vcl::gtk {

namespace {
// The parent must also be a Container; any other peer ends the child's construction with an
// exception.
GtkWidget* LayoutOf(backend::ControlPeer& parent) {
  auto* container = dynamic_cast<Container*>(&parent);
  if (container == nullptr) {
    throw Exception(L"A control's parent has no room for controls");
  }
  return GTK_WIDGET(container->ChildLayout());
}
} // namespace

ChildWidget::ChildWidget(TWinControl& control, backend::ControlPeer& parent)
    : parentLayout_(GObjectRef<GtkWidget>::Share(LayoutOf(parent))) {
  node_.Control = &control;
  node_.Parent = parent.Handle();
}

ChildWidget::ChildWidget(GtkWidget* widget, TWinControl& control, backend::ControlPeer& parent)
    : ChildWidget(control, parent) {
  Attach(widget);
}

ChildWidget::~ChildWidget() {
  if (widget_) {
    gtk_widget_destroy(widget_.Get()); // leaves the layout; our reference goes last
  }
}

void ChildWidget::Attach(GtkWidget* widget) {
  widget_ = GObjectRef<GtkWidget>::Take(widget);
  MarkWidget(widget, &node_);
  // The 0, 0 position is provisional: SetBounds can only move a widget that is already in the
  // layout.
  gtk_layout_put(GTK_LAYOUT(parentLayout_.Get()), widget, 0, 0);
  SetBounds(bounds_);
  SetVisible(visible_);
}

void ChildWidget::SetBounds(const TRect& rect) {
  bounds_ = rect;
  if (!widget_) {
    return;
  }
  gtk_layout_move(GTK_LAYOUT(parentLayout_.Get()), widget_.Get(), rect.Left, rect.Top);
  // Negative sizes become 0, because GTK reads -1 as "use the natural size".
  gtk_widget_set_size_request(widget_.Get(), std::max(rect.Width(), 0), std::max(rect.Height(), 0));
}

void ChildWidget::SetVisible(bool visible) {
  visible_ = visible;
  if (widget_) {
    gtk_widget_set_visible(widget_.Get(), visible);
  }
}

} // namespace vcl::gtk
