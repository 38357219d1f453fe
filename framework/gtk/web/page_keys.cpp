/*
 * Turns key presses on the window and Ctrl+wheel on the view into reload, stop, history, zoom and
 * clear-data actions. Both signal handlers first reduce the event's state to the modifiers that
 * count, then act inside Application->Guard; their return value tells GTK whether the event ends
 * there. Zooming starts from the level the view reports, so no level is kept here that could drift
 * from it.
 */
#include "page_keys.h"
#include "vcl/forms.h"
#include "webkit_library.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vcl::gtk {
namespace {

constexpr std::array ZoomSteps = {0.3,  0.5, 0.67, 0.8, 0.9, 1.0, 1.1,
                                  1.25, 1.5, 1.75, 2.0, 2.5, 3.0};
// Without this margin a level of 1.1 read back as 1.0999999 would find 1.1 as its next step, and
// the key would seem to do nothing.
constexpr double Tolerance = 0.001; // levels are stored as floating point

} // namespace

// From 1.0 the first step above 1.001 is 1.1; from 1.2, which is no step, it is 1.25. At 3.0 and
// beyond nothing is found and the answer is 3.0.
double ZoomedIn(double level) {
  auto next = std::find_if(ZoomSteps.begin(), ZoomSteps.end(),
                           [&](double step) { return step > level + Tolerance; });
  return next != ZoomSteps.end() ? *next : ZoomSteps.back();
}

// Searches from the largest step down, so the first match is the nearest one below: 1.0 gives 0.9,
// and 0.3 or less gives 0.3.
double ZoomedOut(double level) {
  auto next = std::find_if(ZoomSteps.rbegin(), ZoomSteps.rend(),
                           [&](double step) { return step < level - Tolerance; });
  return next != ZoomSteps.rend() ? *next : ZoomSteps.front();
}

PageKeys::PageKeys(WebKitWebView* view, GtkWindow* window, PageKeyActions actions)
    : view_(view), actions_(std::move(actions)) {
  // On the window: its handlers see a key before the focused widget does.
  if (window != nullptr) {
    signals_.Connect(window, "key-press-event", G_CALLBACK(&PageKeys::OnKeyPress), this);
  }
  signals_.Connect(view, "scroll-event", G_CALLBACK(&PageKeys::OnScroll), this);
}

gboolean PageKeys::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  // Caps Lock and Num Lock set bits in the state too; without the mask the exact comparisons in
  // Handle would fail while either is on.
  auto modifiers =
      static_cast<GdkModifierType>(event->state & gtk_accelerator_get_default_mod_mask());
  bool handled = false;
  Application->Guard(
      [&] { handled = static_cast<PageKeys*>(self)->Handle(event->keyval, modifiers); });
  return handled;
}

bool PageKeys::Handle(guint keyval, GdkModifierType modifiers) {
  const WebKitFunctions& webkit = WebKit();
  // Shift is part of the character on many layouts (Ctrl+plus is Ctrl+Shift+=).
  const auto chord = static_cast<GdkModifierType>(modifiers & ~GDK_SHIFT_MASK);
  // Compares modifiers rather than chord, so Shift+F5 is not taken here.
  if (modifiers == 0 && keyval == GDK_KEY_F5) {
    actions_.reload();
  } else if (chord == GDK_CONTROL_MASK && (keyval == GDK_KEY_r || keyval == GDK_KEY_R)) {
    actions_.reload();
  } else if (modifiers == 0 && keyval == GDK_KEY_Escape) {
    return actions_.stop(); // when nothing loads, the page's own (closing its pop-ups)
  } else if (modifiers == (GDK_CONTROL_MASK | GDK_SHIFT_MASK) &&
             (keyval == GDK_KEY_Delete || keyval == GDK_KEY_KP_Delete)) {
    actions_.clearSiteData();
  } else if (modifiers == GDK_MOD1_MASK && (keyval == GDK_KEY_Left || keyval == GDK_KEY_KP_Left)) {
    // With no page to go back to the key still counts as handled, and the page does not get it.
    if (webkit.web_view_can_go_back(view_)) {
      webkit.web_view_go_back(view_);
    }
  } else if (modifiers == GDK_MOD1_MASK &&
             (keyval == GDK_KEY_Right || keyval == GDK_KEY_KP_Right)) {
    if (webkit.web_view_can_go_forward(view_)) {
      webkit.web_view_go_forward(view_);
    }
  } else if (chord == GDK_CONTROL_MASK &&
             (keyval == GDK_KEY_plus || keyval == GDK_KEY_equal || keyval == GDK_KEY_KP_Add)) {
    Zoom(ZoomedIn(webkit.web_view_get_zoom_level(view_)));
  } else if (chord == GDK_CONTROL_MASK &&
             (keyval == GDK_KEY_minus || keyval == GDK_KEY_underscore ||
              keyval == GDK_KEY_KP_Subtract)) {
    Zoom(ZoomedOut(webkit.web_view_get_zoom_level(view_)));
  } else if (chord == GDK_CONTROL_MASK && (keyval == GDK_KEY_0 || keyval == GDK_KEY_KP_0)) {
    Zoom(1.0);
  } else {
    return false;
  }
  return true;
}

gboolean PageKeys::OnScroll(GtkWidget*, GdkEventScroll* event, gpointer self) {
  auto modifiers = event->state & gtk_accelerator_get_default_mod_mask();
  if ((modifiers & ~GDK_SHIFT_MASK) != GDK_CONTROL_MASK) {
    return FALSE;
  }
  auto* me = static_cast<PageKeys*>(self);
  // Stays 0 for sideways scrolling, which changes no zoom but is still swallowed.
  double delta = 0;
  if (event->direction == GDK_SCROLL_UP) {
    delta = -1;
  } else if (event->direction == GDK_SCROLL_DOWN) {
    delta = 1;
  } else if (event->direction == GDK_SCROLL_SMOOTH) {
    // Only the sign is used: a smooth event of whatever size moves one step.
    delta = event->delta_y;
  }
  Application->Guard([&] {
    double level = WebKit().web_view_get_zoom_level(me->view_);
    if (delta < 0) {
      me->Zoom(ZoomedIn(level));
    } else if (delta > 0) {
      me->Zoom(ZoomedOut(level));
    }
  });
  return TRUE; // a Ctrl+wheel never scrolls the page or reaches its scripts
}

void PageKeys::Zoom(double level) {
  WebKit().web_view_set_zoom_level(view_, level);
}

} // namespace vcl::gtk
