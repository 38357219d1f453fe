#include "navigation_policy.h"
#include "desktop_opener.h"
#include "dialogs.h"
#include "display_text.h"
#include "link_rules.h"
#include "vcl/forms.h"

namespace vcl::gtk {
namespace {

std::string AddressOf(WebKitURIRequest* request) {
  const gchar* uri = WebKit().uri_request_get_uri(request);
  return uri != nullptr ? uri : "";
}

// An address as the user reads it: "subject=咨询", not "subject=%E5%92%A8%E8%AF%A2".
std::string Readable(const std::string& address) {
  GCharPtr decoded(g_uri_unescape_string(address.c_str(), nullptr));
  if (!decoded || !g_utf8_validate(decoded.get(), -1, nullptr)) {
    return address;
  }
  return decoded.get();
}

} // namespace

NavigationPolicy::NavigationPolicy(WebKitWebView* view, UserActivation& activation)
    : activation_(activation) {
  signals_.Connect(view, "decide-policy", G_CALLBACK(&NavigationPolicy::OnDecidePolicy), this);
  signals_.Connect(view, "create", G_CALLBACK(&NavigationPolicy::OnCreate), this);
}

gboolean NavigationPolicy::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                          WebKitPolicyDecisionType type, gpointer self) {
  auto* me = static_cast<NavigationPolicy*>(self);
  const WebKitFunctions& webkit = WebKit();
  bool goAhead = false; // what cannot be decided is refused
  Application->Guard([&] {
    switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
      goAhead = me->Navigate(webkit.navigation_policy_decision_get_navigation_action(
          reinterpret_cast<WebKitNavigationPolicyDecision*>(decision)));
      break;
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      me->HandNewWindowToDesktop(webkit.navigation_policy_decision_get_navigation_action(
          reinterpret_cast<WebKitNavigationPolicyDecision*>(decision)));
      break;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      goAhead = me->MayShow(reinterpret_cast<WebKitResponsePolicyDecision*>(decision));
      break;
    }
  });
  if (goAhead) {
    return FALSE; // the engine's own decision: load it, or download what it cannot show
  }
  webkit.policy_decision_ignore(decision);
  return TRUE;
}

// window.open from a script, after the engine's own pop-up blocking. (A link
// with a target of its own comes as a decision first, and ends there.)
GtkWidget* NavigationPolicy::OnCreate(WebKitWebView*, WebKitNavigationAction* action,
                                      gpointer self) {
  auto* me = static_cast<NavigationPolicy*>(self);
  Application->Guard([&] { me->HandNewWindowToDesktop(action); });
  return nullptr; // no second window: the page's window.open gets null
}

bool NavigationPolicy::Navigate(WebKitNavigationAction* action) {
  const WebKitFunctions& webkit = WebKit();
  std::string address = AddressOf(webkit.navigation_action_get_request(action));
  switch (ForNavigation(address, webkit.navigation_action_is_user_gesture(action))) {
  case LinkVerdict::Follow:
    return true;
  case LinkVerdict::OpenOnDesktop:
    OpenOnDesktopOrSaySo(address);
    return false;
  case LinkVerdict::Refuse:
    return false;
  }
  return false;
}

void NavigationPolicy::HandNewWindowToDesktop(WebKitNavigationAction* action) {
  const WebKitFunctions& webkit = WebKit();
  std::string address = AddressOf(webkit.navigation_action_get_request(action));
  if (ForNewWindow(address, webkit.navigation_action_is_user_gesture(action)) ==
      LinkVerdict::OpenOnDesktop) {
    OpenOnDesktopOrSaySo(address);
  }
}

// A document for the page itself that is not from the web would take the
// portal's place with no way back; one the engine cannot show is still
// offered as a download.
bool NavigationPolicy::MayShow(WebKitResponsePolicyDecision* decision) {
  const WebKitFunctions& webkit = WebKit();
  if (!webkit.response_policy_decision_is_main_frame_main_resource(decision) ||
      !webkit.response_policy_decision_is_mime_type_supported(decision)) {
    return true;
  }
  return MayShowAsPage(AddressOf(webkit.response_policy_decision_get_request(decision)));
}

void NavigationPolicy::OpenOnDesktopOrSaySo(const std::string& address) {
  if (!activation_.SpendOnHandOff()) {
    return; // this click has had its hand-off, or the page asks too often
  }
  std::string reason;
  if (OpenOnDesktop(address, reason)) {
    return;
  }
  std::string text = "没有程序可以打开“" + OneLineExcerpt(Readable(address)) + "”";
  text += reason.empty() ? "。" : "：" + OneLineExcerpt(reason, 200) + "。";
  // Not inside the engine's signal: the box runs a loop of its own.
  deferred_.Post([text] {
    RunMessageBox(Application->Title, FromUtf8(text), backend::MessageBoxKind::Error);
  });
}

} // namespace vcl::gtk
