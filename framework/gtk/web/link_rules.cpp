#include "link_rules.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace vcl::gtk {
namespace {

// Every scheme a page may name, and where it may go: the one list of them.
// An address of any other scheme is refused, wherever and however it is
// asked for, but for the one address "about:srcdoc" (a frame's inline
// document).
struct SchemeRule {
  std::string_view scheme;
  bool inView;    // the view loads it: the page and its frames
  bool asPage;    // it may also take the portal's place as the page's document
  bool toDesktop; // from the user's click, the desktop's default program gets
                  // it: as a new window, or as a link the view does not load
};

// clang-format off
constexpr SchemeRule Schemes[] = {
    // scheme    in view  as page  to the desktop
    {"http",     true,    true,    true},
    {"https",    true,    true,    true},
    {"mailto",   false,   false,   true},
    {"data",     true,    false,   false}, // what a page makes for its frames and downloads
    {"blob",     true,    false,   false},
};
// clang-format on

constexpr std::string_view FrameDocument = "about:srcdoc";

const SchemeRule* RuleFor(std::string_view address) {
  const std::string scheme = SchemeOf(address);
  for (const SchemeRule& rule : Schemes) {
    if (rule.scheme == scheme) {
      return &rule;
    }
  }
  return nullptr;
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
  if (const SchemeRule* rule = RuleFor(address)) {
    if (rule->inView) {
      return LinkVerdict::Follow;
    }
    if (rule->toDesktop && userGesture) {
      return LinkVerdict::OpenOnDesktop;
    }
    return LinkVerdict::Refuse;
  }
  // As the page's own document it is refused when it arrives (MayShowAsPage).
  return EqualsIgnoringCase(address, FrameDocument) ? LinkVerdict::Follow : LinkVerdict::Refuse;
}

LinkVerdict ForNewWindow(std::string_view address, bool userGesture) {
  const SchemeRule* rule = RuleFor(address);
  return rule != nullptr && rule->toDesktop && userGesture ? LinkVerdict::OpenOnDesktop
                                                           : LinkVerdict::Refuse;
}

bool MayShowAsPage(std::string_view address) {
  const SchemeRule* rule = RuleFor(address);
  return rule != nullptr && rule->asPage;
}

} // namespace vcl::gtk
