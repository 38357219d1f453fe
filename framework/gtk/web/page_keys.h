// The keys a browser has, on the web view as on the Windows control: F5 and
// Ctrl+R reload, Escape stops a load, Alt+Left and Alt+Right go back and
// forward, Ctrl+plus, Ctrl+minus, Ctrl+0 and Ctrl+wheel zoom the page (its
// content only; the window keeps its size), and Ctrl+Shift+Delete offers to
// clear what the sites stored, as browsers do. The page never sees these as
// its own shortcuts; every other key reaches it as before. Backspace is only
// a key for the page's fields: it never goes back.
#pragma once

#include "gobject_ref.h"

#include <webkit2/webkit2.h>

#include <functional>

namespace vcl::gtk {

// The zoom levels Ctrl+plus and Ctrl+minus step through, as browsers have
// them; a level off the steps moves to the next one in that direction.
double ZoomedIn(double level);
double ZoomedOut(double level);

// What the keys that go beyond the view do.
struct PageKeyActions {
  std::function<void()> reload;        // F5, Ctrl+R
  std::function<bool()> stop;          // Escape: false when nothing loads
  std::function<void()> clearSiteData; // Ctrl+Shift+Delete
};

class PageKeys {
public:
  // `window`: the view's top-level window, whose keys these are wherever
  // its focus is.
  PageKeys(WebKitWebView* view, GtkWindow* window, PageKeyActions actions);
  PageKeys(const PageKeys&) = delete;
  PageKeys& operator=(const PageKeys&) = delete;

private:
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  static gboolean OnScroll(GtkWidget*, GdkEventScroll* event, gpointer self);
  bool Handle(guint keyval, GdkModifierType modifiers);
  void Zoom(double level);

  WebKitWebView* view_;
  PageKeyActions actions_;
  SignalConnections signals_;
};

} // namespace vcl::gtk
