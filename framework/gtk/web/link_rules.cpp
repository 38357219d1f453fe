#include "link_rules.h"

#include <algorithm>
#include <cctype>
#include <string>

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

// A field name as a mail program may read it: percent escapes decoded, in
// lower case, without blanks around it.
std::string FieldName(std::string_view field) {
  std::string name;
  for (std::size_t i = 0; i < field.size(); ++i) {
    char c = field[i];
    if (c == '%' && i + 2 < field.size() &&
        std::isxdigit(static_cast<unsigned char>(field[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(field[i + 2]))) {
      c = static_cast<char>(std::stoi(std::string(field.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    }
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  std::size_t first = name.find_first_not_of(" \t\r\n");
  std::size_t last = name.find_last_not_of(" \t\r\n");
  return first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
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

std::string WithoutAttachments(std::string_view mailto) {
  std::size_t question = mailto.find('?');
  if (question == std::string_view::npos) {
    return std::string(mailto);
  }
  std::string kept(mailto.substr(0, question));
  char separator = '?';
  std::string_view fields = mailto.substr(question + 1);
  while (true) {
    std::size_t end = fields.find('&');
    std::string_view field = fields.substr(0, end);
    std::string name = FieldName(field.substr(0, field.find('=')));
    if (name != "attach" && name != "attachment") {
      kept += separator;
      kept += field;
      separator = '&';
    }
    if (end == std::string_view::npos) {
      break;
    }
    fields.remove_prefix(end + 1);
  }
  return kept;
}

} // namespace vcl::gtk
