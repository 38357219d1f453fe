#include "new_window_rule.h"

#include <shobjidl.h>

namespace vcl::win32::browser {
namespace {

// The scheme of an absolute address in lower case ("https"); "" when it has
// none. scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ), then ":".
String SchemeOf(const String& address) {
  const std::size_t colon = address.find(L':');
  if (colon == String::npos || colon == 0) {
    return {};
  }
  String scheme;
  for (wchar_t c : address.substr(0, colon)) {
    const bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
    const bool other = (c >= L'0' && c <= L'9') || c == L'+' || c == L'-' || c == L'.';
    if (!letter && (scheme.empty() || !other)) {
      return {};
    }
    scheme += (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
  }
  return scheme;
}

// The engine's word that the window is the first one asked for by one click
// or key press (its pop-up rule); the user's "open in a new window" counts too.
bool AskedForByTheUser(DWORD flags) {
  const DWORD firstOfAClick = NWMF_USERINITED | NWMF_FIRST;
  return (flags & firstOfAClick) == firstOfAClick || (flags & NWMF_USERREQUESTED) != 0;
}

} // namespace

bool HandsOffNewWindow(const String& url, DWORD flags) {
  const String scheme = SchemeOf(url);
  return (scheme == L"http" || scheme == L"https") && AskedForByTheUser(flags);
}

bool IsMailAddress(const String& url) {
  return SchemeOf(url) == L"mailto";
}

} // namespace vcl::win32::browser
