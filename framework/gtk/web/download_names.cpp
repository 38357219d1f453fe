#include "download_names.h"
#include "display_text.h"
#include "disposition_header.h"

#include "gobject_ref.h"

#include <glib.h>

namespace vcl::gtk {
namespace {

constexpr std::string_view PartialSuffix = ".XXXXXX.part";
// What the web engine adds to the name it is given while it writes there.
constexpr std::string_view EngineSuffix = ".wkdownload";
// An extension longer than this is no extension worth keeping when a name is cut.
constexpr std::size_t LongestKeptExtension = 16;
// U+REPLACEMENT CHARACTER, in UTF-8.
constexpr std::string_view Replacement = "\xEF\xBF\xBD";

bool IsUtf8(std::string_view text) {
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

// Characters that change how a name reads without being part of it: the
// controls, the marks and overrides of text direction, and the invisible
// format characters (zero-width space, joiners, the byte order mark, the
// Mongolian vowel separator).
bool IsHidden(gunichar c) {
  return g_unichar_iscntrl(c) || ChangesDirection(c) || c == 0x061C || c == 0x180E ||
         (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF ||
         g_unichar_type(c) == G_UNICODE_FORMAT;
}

// Any blank of Unicode: the ASCII ones, U+00A0, U+3000 and the other spaces.
bool IsBlank(gunichar c) {
  return g_unichar_isspace(c) || g_unichar_type(c) == G_UNICODE_SPACE_SEPARATOR;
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

// Compressions whose files keep the type before them: "test.tar.gz".
bool IsCompression(std::string_view extension) {
  for (std::string_view known : {".gz", ".bz2", ".xz", ".zst", ".z", ".bz", ".lz", ".lzma"}) {
    if (extension.size() == known.size() &&
        g_ascii_strncasecmp(extension.data(), known.data(), known.size()) == 0) {
      return true;
    }
  }
  return false;
}

// The extension worth keeping when a name is cut or numbered (".pdf",
// ".tar.gz"); "".
std::string_view ExtensionOf(std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || name.size() - dot > LongestKeptExtension) {
    return {};
  }
  std::size_t inner =
      IsCompression(name.substr(dot)) ? name.rfind('.', dot - 1) : std::string_view::npos;
  if (inner != std::string_view::npos && inner > 0 && dot - inner >= 2 && dot - inner <= 5 &&
      g_ascii_isalpha(name[inner + 1])) {
    return name.substr(inner);
  }
  return name.substr(dot);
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
  // One form for the same text: "a" + U+0308 and "ä" name the same file.
  GCharPtr composed(
      g_utf8_normalize(name.data(), static_cast<gssize>(name.size()), G_NORMALIZE_NFC));
  name = composed.get();
  std::size_t separator = name.find_last_of("/\\");
  if (separator != std::string_view::npos) {
    name.remove_prefix(separator + 1);
  }
  // Visible characters only; each run of blanks one space, none at the edges.
  std::string plain;
  bool blank = false;
  for (const char* c = name.data(); c < name.data() + name.size(); c = g_utf8_next_char(c)) {
    gunichar character = g_utf8_get_char(c);
    if (IsHidden(character)) {
      continue;
    }
    if (IsBlank(character)) {
      blank = true;
      continue;
    }
    if (blank && !plain.empty()) {
      plain += ' ';
    }
    blank = false;
    plain.append(c, g_utf8_next_char(c) - c);
  }
  // Names the shell or the dialog read as places: ".", "..", "~".
  if (plain.find_first_not_of(". ~") == std::string::npos) {
    return {};
  }
  return Shortened(plain);
}

std::string OfferedFileName(std::string_view header, std::string_view address) {
  std::string fromHeader = SuggestedFileName(header);
  // Bytes the engine's HTTP library could not read as UTF-8 (a raw GBK name)
  // reach the program as U+FFFD: the name is lost, its extension may not be.
  std::string keptExtension;
  if (fromHeader.find(Replacement) != std::string::npos) {
    std::string damaged = WithoutEdgeDots(PlainFileName(fromHeader));
    std::string_view extension = ExtensionOf(damaged);
    if (extension.find(Replacement) == std::string_view::npos) {
      keptExtension = extension;
    }
    fromHeader.clear();
  }
  for (const std::string& candidate : {fromHeader, AddressFileName(address)}) {
    if (std::string plain = WithoutEdgeDots(PlainFileName(candidate)); !plain.empty()) {
      return ExtensionOf(plain).empty() ? plain + keptExtension : plain;
    }
  }
  return FallbackDownloadName + keptExtension;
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
