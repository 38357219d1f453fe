#include "after_first_frame.h"
#include "vcl/forms.h"

#include <utility>

namespace vcl::gtk {

AfterFirstFrame::AfterFirstFrame(GtkWindow* window, std::function<void()> work)
    : work_(std::move(work)) {
  if (window == nullptr || gtk_widget_get_mapped(GTK_WIDGET(window))) {
    ScheduleWork();
    return;
  }
  window_ = GObjectRef<GtkWidget>::Share(GTK_WIDGET(window));
  // After the window's own drawing: the picture is complete by then.
  drawHandler_ =
      g_signal_connect_after(window, "draw", G_CALLBACK(&AfterFirstFrame::OnDrawn), this);
}

AfterFirstFrame::~AfterFirstFrame() {
  // Destroying the window already dropped the handler.
  if (drawHandler_ != 0 && g_signal_handler_is_connected(window_.Get(), drawHandler_)) {
    g_signal_handler_disconnect(window_.Get(), drawHandler_);
  }
  if (idle_ != 0) {
    g_source_remove(idle_);
  }
}

// Below the priority of drawing and of input: the frame being drawn reaches
// the display first.
void AfterFirstFrame::ScheduleWork() {
  idle_ = g_idle_add(&AfterFirstFrame::OnIdle, this);
}

gboolean AfterFirstFrame::OnDrawn(GtkWidget* window, cairo_t*, gpointer self) {
  auto* me = static_cast<AfterFirstFrame*>(self);
  g_signal_handler_disconnect(window, std::exchange(me->drawHandler_, 0));
  me->ScheduleWork();
  return FALSE;
}

gboolean AfterFirstFrame::OnIdle(gpointer self) {
  auto* me = static_cast<AfterFirstFrame*>(self);
  me->idle_ = 0;
  me->window_.Reset();
  if (GdkDisplay* display = gdk_display_get_default()) {
    gdk_display_flush(display); // the first picture is on the screen before the work
  }
  Application->Guard(me->work_);
  return G_SOURCE_REMOVE;
}

} // namespace vcl::gtk
