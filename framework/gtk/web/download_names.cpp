#include "download_names.h"
#include "display_text.h"

#include <glib.h>

#include <optional>

namespace vcl::gtk {
namespace {

constexpr std::string_view PartialSuffix = ".XXXXXX.part";
// What the web engine adds to the name it is given while it writes there.
constexpr std::string_view EngineSuffix = ".wkdownload";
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
// controls and the marks and overrides of text direction.
bool IsHidden(gunichar c) {
  return g_unichar_iscntrl(c) || ChangesDirection(c);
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

// The extension worth keeping when a name is cut or numbered (".pdf"); "".
std::string_view ExtensionOf(std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0 && name.size() - dot <= LongestKeptExtension) {
    return name.substr(dot);
  }
  return {};
}

// `stem` + `tail` + the extension of `name`, at most MaxFileNameBytes bytes,
// the stem cut to fit.
std::string WithTail(std::string_view name, std::string_view tail) {
  std::string_view extension = ExtensionOf(name);
  std::string_view stem = name.substr(0, name.size() - extension.size());
  return std::string(CutToBytes(stem, MaxFileNameBytes - extension.size() - tail.size())) +
         std::string(tail) + std::string(extension);
}

// A name of at most MaxFileNameBytes bytes, cut before its extension.
std::string Shortened(const std::string& name) {
  return name.size() <= MaxFileNameBytes ? name : WithTail(name, "");
}

// A leading dot hides a file and can make it a start-up file of the shell or
// of another program (".bashrc"); trailing dots and blanks are lost or
// misread elsewhere. A name offered from a server has none of them.
std::string WithoutEdgeDots(const std::string& name) {
  std::size_t first = name.find_first_not_of(". ");
  if (first == std::string::npos) {
    return {};
  }
  std::size_t last = name.find_last_not_of(". \t");
  return name.substr(first, last + 1 - first);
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
    if (std::string plain = WithoutEdgeDots(PlainFileName(candidate)); !plain.empty()) {
      return plain;
    }
  }
  return FallbackDownloadName;
}

std::string NumberedFileName(std::string_view fileName, int number) {
  return WithTail(fileName, " (" + std::to_string(number) + ")");
}

std::string PartialFileTemplate(std::string_view fileName) {
  return std::string(
             CutToBytes(fileName, MaxFileNameBytes - PartialSuffix.size() - EngineSuffix.size())) +
         std::string(PartialSuffix);
}

} // namespace vcl::gtk
