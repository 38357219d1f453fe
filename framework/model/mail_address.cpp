#include "model/mail_address.h"

#include <algorithm>

namespace vcl {
namespace {

template <class Char> int HexValue(Char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

template <class Char> bool IsBlank(Char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A field name as a mail program may read it: percent escapes decoded, in
// lower case, without blanks around it. Only ASCII matters: the names looked
// for are ASCII.
template <class Char> std::basic_string<Char> FieldName(std::basic_string_view<Char> field) {
  std::basic_string<Char> name;
  for (std::size_t i = 0; i < field.size(); ++i) {
    Char c = field[i];
    if (c == '%' && i + 2 < field.size() && HexValue(field[i + 1]) >= 0 &&
        HexValue(field[i + 2]) >= 0) {
      c = static_cast<Char>(HexValue(field[i + 1]) * 16 + HexValue(field[i + 2]));
      i += 2;
    }
    name += (c >= 'A' && c <= 'Z') ? static_cast<Char>(c - 'A' + 'a') : c;
  }
  std::size_t first = 0;
  while (first < name.size() && IsBlank(name[first])) {
    ++first;
  }
  std::size_t last = name.size();
  while (last > first && IsBlank(name[last - 1])) {
    --last;
  }
  return name.substr(first, last - first);
}

template <class Char> bool IsAttachment(std::basic_string_view<Char> field) {
  const std::basic_string<Char> name = FieldName(field.substr(0, field.find('=')));
  const auto is = [&name](std::string_view word) {
    return std::equal(name.begin(), name.end(), word.begin(), word.end(),
                      [](Char a, char b) { return a == static_cast<Char>(b); });
  };
  return is("attach") || is("attachment");
}

template <class Char>
std::basic_string<Char> WithoutAttachmentFields(std::basic_string_view<Char> mailto) {
  const std::size_t question = mailto.find('?');
  if (question == std::basic_string_view<Char>::npos) {
    return std::basic_string<Char>(mailto);
  }
  std::basic_string<Char> kept(mailto.substr(0, question));
  Char separator = '?';
  std::basic_string_view<Char> fields = mailto.substr(question + 1);
  while (true) {
    const std::size_t end = fields.find('&');
    const std::basic_string_view<Char> field = fields.substr(0, end);
    if (!IsAttachment(field)) {
      kept += separator;
      kept += field;
      separator = '&';
    }
    if (end == std::basic_string_view<Char>::npos) {
      break;
    }
    fields.remove_prefix(end + 1);
  }
  return kept;
}

} // namespace

std::string WithoutAttachments(std::string_view mailto) {
  return WithoutAttachmentFields(mailto);
}

std::wstring WithoutAttachments(std::wstring_view mailto) {
  return WithoutAttachmentFields(mailto);
}

} // namespace vcl
