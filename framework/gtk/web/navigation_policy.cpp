#include "navigation_policy.h"
#include "desktop_opener.h"
#include "dialogs.h"
#include "display_text.h"
#include "disposition_header.h"
#include "link_rules.h"
#include "response_headers.h"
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
  bool download = false;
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
      switch (me->ForResponse(reinterpret_cast<WebKitResponsePolicyDecision*>(decision))) {
      case ResponseVerdict::Show:
        goAhead = true;
        break;
      case ResponseVerdict::Download:
        download = true;
        break;
      case ResponseVerdict::Refuse:
        break;
      }
      break;
    }
  });
  if (download) {
    webkit.policy_decision_download(decision); // the save dialog asks (download_saver.h)
    return TRUE;
  }
  if (goAhead) {
    return FALSE; // the engine's own decision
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

// What the page area will not show becomes a download, as browsers do it: a
// response that asks for one (any disposition type but "inline"), and a
// document for the page itself of a type the engine cannot show. A PDF too:
// the engine's viewer would take the portal's place in a window that has no
// tabs and no back button. A document for the page itself that is not from
// the web would take the portal's place with no way back.
NavigationPolicy::ResponseVerdict
NavigationPolicy::ForResponse(WebKitResponsePolicyDecision* decision) {
  const WebKitFunctions& webkit = WebKit();
  WebKitURIResponse* response = webkit.response_policy_decision_get_response(decision);
  if (AsksForDownload(DispositionOf(response))) {
    return ResponseVerdict::Download;
  }
  if (!webkit.response_policy_decision_is_main_frame_main_resource(decision)) {
    return ResponseVerdict::Show; // a frame's: the engine's own way
  }
  const char* type = response != nullptr ? webkit.uri_response_get_mime_type(response) : nullptr;
  if (!webkit.response_policy_decision_is_mime_type_supported(decision) ||
      (type != nullptr && g_ascii_strcasecmp(type, "application/pdf") == 0)) {
    return ResponseVerdict::Download;
  }
  return MayShowAsPage(AddressOf(webkit.response_policy_decision_get_request(decision)))
             ? ResponseVerdict::Show
             : ResponseVerdict::Refuse;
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
