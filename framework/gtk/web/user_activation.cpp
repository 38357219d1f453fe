#include "user_activation.h"

namespace vcl::gtk {

UserActivation::UserActivation(GtkWidget* view) {
  signals_.Connect(view, "button-press-event", G_CALLBACK(&UserActivation::OnButtonPress), this);
  signals_.Connect(view, "key-press-event", G_CALLBACK(&UserActivation::OnKeyPress), this);
}

// Before the view's own handler: the page hears of the press after this.
gboolean UserActivation::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
  if (event->type == GDK_BUTTON_PRESS && (event->button == 1 || event->button == 2)) {
    static_cast<UserActivation*>(self)->Activated();
  }
  return FALSE;
}

// The keys that follow a link or press a button.
gboolean UserActivation::OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
  switch (event->keyval) {
  case GDK_KEY_Return:
  case GDK_KEY_KP_Enter:
  case GDK_KEY_ISO_Enter:
  case GDK_KEY_space:
  case GDK_KEY_KP_Space:
    static_cast<UserActivation*>(self)->Activated();
    break;
  default:
    break;
  }
  return FALSE;
}

void UserActivation::Activated() {
  auto now = ActivationBudget::Clock::now();
  ++count_;
  handOffs_.Activated(now);
  downloads_.Activated(now);
}

} // namespace vcl::gtk
