// Work that would hold a window back (starting the web engine) waits until the
// window has shown its first picture, so the user sees the window at once.
#pragma once

#include "gobject_ref.h"

#include <gtk/gtk.h>

#include <functional>

namespace vcl::gtk {

// Runs `work` once, in an idle call after `window` has first been drawn (in
// the next idle call if it is on screen already or there is no window). Work
// that has not run when this goes is dropped: a window never shown never runs
// it.
class AfterFirstFrame {
public:
  AfterFirstFrame(GtkWindow* window, std::function<void()> work);
  ~AfterFirstFrame();
  AfterFirstFrame(const AfterFirstFrame&) = delete;
  AfterFirstFrame& operator=(const AfterFirstFrame&) = delete;

private:
  void ScheduleWork();
  static gboolean OnDrawn(GtkWidget* window, cairo_t*, gpointer self);
  static gboolean OnIdle(gpointer self);

  std::function<void()> work_;
  GObjectRef<GtkWidget> window_; // while its first picture is awaited
  gulong drawHandler_ = 0;
  guint idle_ = 0;
};

} // namespace vcl::gtk
