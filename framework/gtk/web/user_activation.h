// The user's own clicks and activating keys in the web view, as budgets for
// what a page may ask on their strength (activation_budget.h): hand-offs to
// the desktop (one per activation, at most five in half a minute) and
// downloads (one per activation). The engine's own word that a request came
// from a user gesture is not enough: one click lets a script ask any number
// of times.
#pragma once

#include "activation_budget.h"
#include "gobject_ref.h"

#include <gtk/gtk.h>

namespace vcl::gtk {

class UserActivation {
public:
  explicit UserActivation(GtkWidget* view);
  UserActivation(const UserActivation&) = delete;
  UserActivation& operator=(const UserActivation&) = delete;

  // Whether a request may go through now; true uses up the activation.
  bool SpendOnHandOff() { return handOffs_.Spend(ActivationBudget::Clock::now()); }
  bool SpendOnDownload() { return downloads_.Spend(ActivationBudget::Clock::now()); }
  // How many clicks and activating keys the view has had: a change says the
  // user acted in the page since.
  unsigned Count() const { return count_; }

private:
  static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self);
  void Activated();

  ActivationBudget handOffs_{5, std::chrono::seconds(30)};
  ActivationBudget downloads_;
  unsigned count_ = 0;
  SignalConnections signals_;
};

} // namespace vcl::gtk
