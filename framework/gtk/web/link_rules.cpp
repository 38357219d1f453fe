#include "link_rules.h"

#include <algorithm>
#include <cctype>

namespace vcl::gtk {
namespace {

bool IsWeb(const std::string& scheme) {
  return scheme == "http" || scheme == "https";
}

bool EqualsIgnoringCase(std::string_view text, std::string_view other) {
  return std::equal(text.begin(), text.end(), other.begin(), other.end(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

} // namespace

std::string SchemeOf(std::string_view address) {
  // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ), then ":"
  std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0 ||
      !std::isalpha(static_cast<unsigned char>(address[0]))) {
    return {};
  }
  std::string scheme;
  for (char c : address.substr(0, colon)) {
    auto byte = static_cast<unsigned char>(c);
    if (!std::isalnum(byte) && c != '+' && c != '-' && c != '.') {
      return {};
    }
    scheme += static_cast<char>(std::tolower(byte));
  }
  return scheme;
}

LinkVerdict ForNavigation(std::string_view address, bool userGesture) {
  const std::string scheme = SchemeOf(address);
  if (IsWeb(scheme)) {
    return LinkVerdict::Follow;
  }
  if (scheme == "mailto") {
    return userGesture ? LinkVerdict::OpenOnDesktop : LinkVerdict::Refuse;
  }
  // What a page makes for its frames (and its downloads). As the page's own
  // document it is refused when it arrives (MayShowAsPage).
  if (scheme == "data" || scheme == "blob" || EqualsIgnoringCase(address, "about:srcdoc")) {
    return LinkVerdict::Follow;
  }
  return LinkVerdict::Refuse;
}

LinkVerdict ForNewWindow(std::string_view address, bool userGesture) {
  const std::string scheme = SchemeOf(address);
  if (userGesture && (IsWeb(scheme) || scheme == "mailto")) {
    return LinkVerdict::OpenOnDesktop;
  }
  return LinkVerdict::Refuse;
}

bool MayShowAsPage(std::string_view address) {
  return IsWeb(SchemeOf(address));
}

} // namespace vcl::gtk
