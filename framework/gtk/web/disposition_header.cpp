#include "disposition_header.h"

#include <glib.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace vcl::gtk {
namespace {

// Chinese servers send raw names in the system's code page: GB18030 holds it.
constexpr char ChineseCharset[] = "GB18030";

bool IsUtf8(std::string_view text) {
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      return false;
    }
  }
  return true;
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsBlank(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

bool SameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && g_ascii_strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// A token of RFC 9110: what a disposition type is made of.
bool IsToken(std::string_view text) {
  if (text.empty()) {
    return false;
  }
  for (char c : text) {
    if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F ||
        std::strchr("()<>@,;:\\\"/[]?={}", c) != nullptr) {
      return false;
    }
  }
  return true;
}

// `bytes` in `charset` as UTF-8; nothing when the system has no converter for
// it or a byte sequence is not of that charset.
// The converter's name for a charset a server names: browsers read some
// labels as their supersets (the WHATWG encoding labels), as servers mean them.
std::string ConverterName(const std::string& label) {
  static constexpr std::pair<std::string_view, std::string_view> Supersets[] = {
      {"gb2312", "GB18030"},      {"gbk", "GB18030"},           {"x-gbk", "GB18030"},
      {"ksc5601", "EUC-KR"},      {"ks_c_5601-1987", "EUC-KR"}, {"iso-8859-1", "WINDOWS-1252"},
      {"latin1", "WINDOWS-1252"}, {"us-ascii", "WINDOWS-1252"},
  };
  for (const auto& [name, superset] : Supersets) {
    if (SameWord(label, name)) {
      return std::string(superset);
    }
  }
  return label;
}

std::optional<std::string> Converted(std::string_view bytes, const std::string& charset) {
  gsize written = 0;
  // GLib's conversion (iconv underneath) fails on a sequence that is not of
  // the charset, on a cut-off one at the end and on an unknown charset.
  gchar* converted = g_convert(bytes.data(), static_cast<gssize>(bytes.size()), "UTF-8",
                               ConverterName(charset).c_str(), nullptr, &written, nullptr);
  if (converted == nullptr) {
    return std::nullopt;
  }
  std::string out(converted, written);
  g_free(converted);
  if (!IsUtf8(out)) {
    return std::nullopt;
  }
  return out;
}

// Bytes as text: UTF-8 when they are, else GB18030, else Latin-1 (what is
// left of the raw names of Western servers).
std::string AsText(std::string_view bytes) {
  if (IsUtf8(bytes)) {
    return std::string(bytes);
  }
  for (const char* charset : {ChineseCharset, "WINDOWS-1252", "ISO-8859-1"}) {
    if (auto text = Converted(bytes, charset)) {
      return *text;
    }
  }
  return {};
}

// Every %XX replaced by its byte; nothing when a '%' starts no such escape
// and `strict`, or when there is no escape at all.
std::optional<std::string> PercentDecoded(std::string_view text, bool strict) {
  std::string bytes;
  bool escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() + 0 && g_ascii_isxdigit(text[i + 1]) &&
        g_ascii_isxdigit(text[i + 2])) {
      bytes += static_cast<char>(g_ascii_xdigit_value(text[i + 1]) * 16 +
                                 g_ascii_xdigit_value(text[i + 2]));
      i += 2;
      escaped = true;
    } else if (text[i] == '%' && strict) {
      return std::nullopt;
    } else {
      bytes += text[i];
    }
  }
  if (!escaped && !strict) {
    return std::nullopt;
  }
  return bytes;
}

struct Parameters {
  std::optional<std::string> filename;
  std::optional<std::string> extended; // filename*, unquoted
};

// The value that starts at `at` (after "name="), unquoted; `at` moves to the
// ';' after it. A quoted value ends at its closing quote; an unquoted one at
// the first ';' outside quotes.
std::string ValueAt(std::string_view header, std::size_t& at, bool& quoted) {
  std::string value;
  quoted = at < header.size() && header[at] == '"';
  if (quoted) {
    for (++at; at < header.size() && header[at] != '"'; ++at) {
      if (header[at] == '\\' && at + 1 < header.size()) {
        ++at;
      }
      value += header[at];
    }
    at = header.find(';', at); // what follows the closing quote is dropped
    return value;
  }
  std::size_t start = at;
  bool inQuotes = false;
  for (; at < header.size() && (inQuotes || header[at] != ';'); ++at) {
    inQuotes = header[at] == '"' ? !inQuotes : inQuotes;
  }
  return std::string(Trimmed(header.substr(start, at - start)));
}

// The parameters after the disposition type (or from the start, for a header
// that names none); of each the first, as browsers take it. A parameter
// without a value ends the list: what follows is not read reliably.
Parameters ParametersOf(std::string_view header) {
  Parameters found;
  std::size_t end = header.find(';');
  std::string_view type = Trimmed(header.substr(0, end));
  std::size_t at = IsToken(type) || type.empty() ? end : 0;
  while (at < header.size()) {
    while (at < header.size() && (header[at] == ';' || IsBlank(header[at]))) {
      ++at;
    }
    std::size_t nameEnd = header.find_first_of("=;", at);
    if (at >= header.size() || nameEnd == std::string_view::npos || header[nameEnd] == ';') {
      break;
    }
    std::string_view name = Trimmed(header.substr(at, nameEnd - at));
    at = nameEnd + 1;
    while (at < header.size() && IsBlank(header[at])) {
      ++at;
    }
    bool quoted = false;
    std::string value = ValueAt(header, at, quoted);
    if (SameWord(name, "filename") && !found.filename) {
      found.filename = value;
    } else if (SameWord(name, "filename*") && !found.extended && !quoted) {
      found.extended = value;
    }
  }
  return found;
}

// A filename* value (RFC 8187): charset'language'percent-encoded bytes.
std::optional<std::string> ExtendedValue(std::string_view value) {
  std::size_t first = value.find('\'');
  std::size_t second = first == std::string_view::npos ? first : value.find('\'', first + 1);
  if (second == std::string_view::npos || first == 0 || !IsAscii(value)) {
    return std::nullopt;
  }
  std::string_view encoded = value.substr(second + 1);
  for (char c : encoded) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\'') {
      return std::nullopt;
    }
  }
  std::optional<std::string> bytes = PercentDecoded(encoded, true);
  if (!bytes) {
    return std::nullopt;
  }
  return Converted(*bytes, std::string(value.substr(0, first)));
}

// The text of one RFC 2047 encoded word's data, in its charset's bytes.
std::optional<std::string> EncodedWordBytes(char encoding, std::string_view data) {
  if (encoding == 'B' || encoding == 'b') {
    if (data.size() % 4 != 0) {
      return std::nullopt;
    }
    for (char c : data) {
      if (!g_ascii_isalnum(c) && c != '+' && c != '/' && c != '=') {
        return std::nullopt;
      }
    }
    gsize length = 0;
    std::string copy(data);
    guchar* decoded = g_base64_decode(copy.c_str(), &length);
    std::string bytes(reinterpret_cast<const char*>(decoded), length);
    g_free(decoded);
    return bytes;
  }
  if (encoding == 'Q' || encoding == 'q') {
    std::string bytes;
    for (std::size_t i = 0; i < data.size(); ++i) {
      if (data[i] == '_') {
        bytes += ' ';
      } else if (data[i] == '=' && i + 2 < data.size() + 0 && g_ascii_isxdigit(data[i + 1]) &&
                 g_ascii_isxdigit(data[i + 2])) {
        bytes += static_cast<char>(g_ascii_xdigit_value(data[i + 1]) * 16 +
                                   g_ascii_xdigit_value(data[i + 2]));
        i += 2;
      } else if (data[i] == '=') {
        return std::nullopt;
      } else {
        bytes += data[i];
      }
    }
    return bytes;
  }
  return std::nullopt;
}

// One RFC 2047 encoded word ("=?UTF-8?B?5oql6KGo?=") as text; nothing when
// `word` is not one or does not decode.
std::optional<std::string> EncodedWord(std::string_view word) {
  if (word.size() < 8 || !word.starts_with("=?") || !word.ends_with("?=")) {
    return std::nullopt;
  }
  std::string_view inner = word.substr(2, word.size() - 4);
  std::size_t charsetEnd = inner.find('?');
  if (charsetEnd == std::string_view::npos || charsetEnd == 0 || charsetEnd + 2 >= inner.size() ||
      inner[charsetEnd + 2] != '?' || inner.find('?', charsetEnd + 3) != std::string_view::npos) {
    return std::nullopt;
  }
  std::string charset(inner.substr(0, charsetEnd));
  charset = charset.substr(0, charset.find('*')); // an RFC 2231 language
  std::optional<std::string> bytes =
      EncodedWordBytes(inner[charsetEnd + 1], inner.substr(charsetEnd + 3));
  return bytes ? Converted(*bytes, charset) : std::nullopt;
}

// A value with RFC 2047 encoded words, decoded; the blanks beside a word go.
// Nothing when there is none; "" when one does not decode (the value is
// broken, not a name).
std::optional<std::string> EncodedWordsDecoded(std::string_view value) {
  if (value.find("=?") == std::string_view::npos) {
    return std::nullopt;
  }
  std::string text;
  bool lastWasWord = false;
  bool first = true;
  std::size_t at = 0;
  while (at < value.size()) {
    std::size_t start = value.find_first_not_of(" \t\r\n", at);
    if (start == std::string_view::npos) {
      break;
    }
    std::size_t end = std::min(value.find_first_of(" \t\r\n", start), value.size());
    std::string_view token = value.substr(start, end - start);
    bool isWord = token.starts_with("=?");
    if (isWord) {
      std::optional<std::string> word = EncodedWord(token);
      if (!word) {
        return std::string();
      }
      text += *word;
    } else {
      if (!first && !lastWasWord) {
        text += ' ';
      }
      text += token;
    }
    lastWasWord = isWord;
    first = false;
    at = end;
  }
  return text;
}

// A plain filename value as text.
std::string PlainValue(std::string_view bytes) {
  if (auto words = EncodedWordsDecoded(bytes)) {
    return *words;
  }
  if (IsAscii(bytes)) {
    if (auto decoded = PercentDecoded(bytes, false)) {
      if (IsUtf8(*decoded)) {
        return *decoded;
      }
    }
  }
  return AsText(bytes);
}

} // namespace

std::string HeaderBytes(std::string_view engineText) {
  if (!IsUtf8(engineText)) {
    return std::string(engineText);
  }
  std::string bytes;
  for (const char* c = engineText.data(); c < engineText.data() + engineText.size();
       c = g_utf8_next_char(c)) {
    gunichar character = g_utf8_get_char(c);
    if (character > 0xFF) {
      return std::string(engineText); // not a table of bytes: text as it came
    }
    bytes += static_cast<char>(character);
  }
  return bytes;
}

bool AsksForDownload(std::string_view header) {
  std::string_view type = Trimmed(header.substr(0, header.find(';')));
  return IsToken(type) && !SameWord(type, "inline");
}

std::string SuggestedFileName(std::string_view header) {
  Parameters parameters = ParametersOf(header);
  if (parameters.extended) {
    if (auto name = ExtendedValue(*parameters.extended); name && !name->empty()) {
      return *name;
    }
  }
  return parameters.filename ? PlainValue(*parameters.filename) : std::string();
}

std::string AddressFileName(std::string_view address) {
  std::size_t scheme = address.find("://");
  if (scheme == std::string_view::npos) {
    return {};
  }
  std::string_view rest = address.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("?#"));
  std::size_t pathStart = rest.find('/');
  if (pathStart == std::string_view::npos) {
    return {};
  }
  std::string_view segment = rest.substr(rest.rfind('/') + 1);
  std::string bytes = PercentDecoded(segment, false).value_or(std::string(segment));
  return AsText(bytes);
}

} // namespace vcl::gtk
