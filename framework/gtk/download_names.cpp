#include "download_names.h"

#include <glib.h>

#include <optional>

namespace vcl::gtk {
namespace {

constexpr std::string_view PartialSuffix = ".XXXXXX.part";
// An extension longer than this is no extension worth keeping when a name is cut.
constexpr std::size_t LongestKeptExtension = 16;

bool IsUtf8(std::string_view text) {
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

int HexValue(char c) {
  return g_ascii_xdigit_value(c);
}

// The text with every %XX replaced by its byte, when there is at least one
// and the result is UTF-8; nothing otherwise.
std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string decoded;
  bool escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
        HexValue(text[i + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
      escaped = true;
    } else {
      decoded += text[i];
    }
  }
  if (!escaped || !IsUtf8(decoded)) {
    return std::nullopt;
  }
  return decoded;
}

// Characters that change how a name reads without being part of it: the
// controls and the marks and overrides of text direction (with which
// "evil\u202Efdp.exe" shows as "evilexe.pdf").
bool IsHidden(gunichar c) {
  return g_unichar_iscntrl(c) || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// At most `limit` bytes of UTF-8 text, cut between characters.
std::string_view CutToBytes(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) {
    return text;
  }
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
    --end; // a continuation byte: the character started before
  }
  return text.substr(0, end);
}

// A name of at most MaxFileNameBytes bytes, cut before its extension.
std::string Shortened(const std::string& name) {
  if (name.size() <= MaxFileNameBytes) {
    return name;
  }
  std::size_t dot = name.rfind('.');
  std::string_view extension;
  if (dot != std::string::npos && dot > 0 && name.size() - dot <= LongestKeptExtension) {
    extension = std::string_view(name).substr(dot);
  }
  std::string_view stem = std::string_view(name).substr(0, name.size() - extension.size());
  return std::string(CutToBytes(stem, MaxFileNameBytes - extension.size())) +
         std::string(extension);
}

} // namespace

std::string PlainFileName(std::string_view name) {
  if (!IsUtf8(name)) {
    return {};
  }
  std::size_t separator = name.find_last_of("/\\");
  if (separator != std::string_view::npos) {
    name.remove_prefix(separator + 1);
  }
  std::string visible;
  for (const char* c = name.data(); c < name.data() + name.size(); c = g_utf8_next_char(c)) {
    gunichar character = g_utf8_get_char(c);
    if (!IsHidden(character)) {
      visible.append(c, g_utf8_next_char(c) - c);
    }
  }
  gchar* trimmed = g_strstrip(g_strdup(visible.c_str()));
  std::string plain(trimmed);
  g_free(trimmed);
  if (plain == "." || plain == "..") {
    return {};
  }
  return Shortened(plain);
}

std::string OfferedFileName(std::string_view dispositionName, std::string_view engineName) {
  std::string fromServer(dispositionName);
  if (auto decoded = PercentDecoded(dispositionName)) {
    fromServer = *decoded;
  }
  for (const std::string& candidate : {fromServer, std::string(engineName)}) {
    if (std::string plain = PlainFileName(candidate); !plain.empty()) {
      return plain;
    }
  }
  return FallbackDownloadName;
}

std::string PartialFileTemplate(std::string_view fileName) {
  return std::string(CutToBytes(fileName, MaxFileNameBytes - PartialSuffix.size())) +
         std::string(PartialSuffix);
}

} // namespace vcl::gtk
