// What the web view does with the addresses a page asks for, by the rules of
// link_rules.h: pages of the web stay in the view, mail links and new windows
// from the user's click go to the desktop, everything else is refused. The
// program never opens a second window of its own. A response the view will
// not show (an attachment, a type the engine cannot show) becomes a download. One click or key
// press of the user hands at most one address to the desktop, whatever the page asks on its
// strength (user_activation.h).
#pragma once

#include "deferred_calls.h"
#include "gobject_ref.h"
#include "user_activation.h"
#include "webkit_library.h"

#include <string>

namespace vcl::gtk {

class NavigationPolicy {
public:
  // Decides for `view` from now on, for as long as this exists.
  NavigationPolicy(WebKitWebView* view, UserActivation& activation);
  NavigationPolicy(const NavigationPolicy&) = delete;
  NavigationPolicy& operator=(const NavigationPolicy&) = delete;

private:
  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer self);
  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer self);

  // Whether the navigation goes ahead in the view.
  bool Navigate(WebKitNavigationAction* action);
  void HandNewWindowToDesktop(WebKitNavigationAction* action);
  enum class ResponseVerdict { Show, Download, Refuse };
  ResponseVerdict ForResponse(WebKitResponsePolicyDecision* decision);
  void OpenOnDesktopOrSaySo(const std::string& address);

  UserActivation& activation_;
  DeferredCalls deferred_;
  SignalConnections signals_;
};

} // namespace vcl::gtk
