#include "profile_text.h"

#include "text_codec.h"

#include <algorithm>
#include <cstring>
#include <locale.h>
#include <stdexcept>
#include <wctype.h>

namespace vcl::profile {
namespace {

constexpr char32_t CR = U'\r';
constexpr char32_t LF = U'\n';

bool IsBlank(char32_t c) {
  return c == U' ' || c == U'\t';
}

// The file seen as a sequence of code units: bytes for UTF-8, 16-bit units
// for UTF-16LE. Every character that structures the file is ASCII, and in
// both encodings an ASCII unit always stands for itself, so lines and names
// are found on units and only names and values are ever decoded.
class Units {
public:
  explicit Units(std::span<const std::uint8_t> file) : file_(file) {
    if (file.size() >= 2 && file[0] == 0xFF && file[1] == 0xFE) {
      mark_ = 2;
      width_ = 2;
    } else if (file.size() >= 3 && file[0] == 0xEF && file[1] == 0xBB && file[2] == 0xBF) {
      mark_ = 3;
    }
    // A dangling last byte of a UTF-16LE file counts as one more unit.
    size_ = (file.size() - mark_ + width_ - 1) / width_;
  }

  bool IsUtf16() const { return width_ == 2; }
  std::size_t size() const { return size_; }

  char32_t operator[](std::size_t i) const {
    const std::size_t at = mark_ + i * width_;
    if (width_ == 1)
      return file_[at];
    if (at + 1 == file_.size())
      return ReplacementCharacter;
    return file_[at] | (char32_t(file_[at + 1]) << 8);
  }

  // Byte offset of unit `i`, for i in [0, size()].
  std::size_t ByteOffset(std::size_t i) const { return std::min(mark_ + i * width_, file_.size()); }

  // First unit equal to `c` in [from, to), or `to`.
  std::size_t Find(char32_t c, std::size_t from, std::size_t to) const {
    if (width_ == 1 && from < to) {
      const void* hit = std::memchr(file_.data() + mark_ + from, static_cast<int>(c), to - from);
      return hit ? static_cast<const std::uint8_t*>(hit) - file_.data() - mark_ : to;
    }
    for (; from < to; ++from) {
      if ((*this)[from] == c)
        return from;
    }
    return to;
  }

  std::wstring Decode(std::size_t begin, std::size_t end) const {
    if (width_ == 1)
      return DecodeUtf8(file_.subspan(ByteOffset(begin), end - begin));
    std::u16string units;
    units.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i)
      units.push_back(static_cast<char16_t>((*this)[i]));
    return DecodeUtf16(units);
  }

  void AppendText(std::vector<std::uint8_t>& out, std::wstring_view text) const {
    if (width_ == 1)
      AppendUtf8(out, text);
    else
      AppendUtf16Le(out, text);
  }

private:
  std::span<const std::uint8_t> file_;
  std::size_t mark_ = 0;
  std::size_t width_ = 1;
  std::size_t size_ = 0;
};

// One line: [begin, contentEnd) is its text, [contentEnd, end) its terminator
// (CR LF, CR, LF, or nothing on an unterminated last line).
struct Line {
  std::size_t begin = 0;
  std::size_t contentEnd = 0;
  std::size_t end = 0;

  bool IsTerminated() const { return end != contentEnd; }
};

// Walks the lines of a file in linear time: the next CR and LF are each
// searched for once and remembered until passed.
class LineCursor {
public:
  explicit LineCursor(const Units& units)
      : units_(units), nextCr_(units.Find(CR, 0, units.size())),
        nextLf_(units.Find(LF, 0, units.size())) {}

  bool Next(Line& line) {
    if (pos_ >= units_.size())
      return false;
    if (nextCr_ < pos_)
      nextCr_ = units_.Find(CR, pos_, units_.size());
    if (nextLf_ < pos_)
      nextLf_ = units_.Find(LF, pos_, units_.size());
    line.begin = pos_;
    line.contentEnd = std::min(nextCr_, nextLf_);
    line.end = line.contentEnd;
    if (line.end < units_.size()) {
      const bool crlf = line.end == nextCr_ && nextLf_ == line.end + 1;
      line.end += crlf ? 2 : 1;
    }
    pos_ = line.end;
    return true;
  }

private:
  const Units& units_;
  std::size_t pos_ = 0;
  std::size_t nextCr_;
  std::size_t nextLf_;
};

enum class LineKind { Blank, Comment, Section, Key, Other };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::size_t nameBegin = 0; // section or key name, without surrounding blanks
  std::size_t nameEnd = 0;
  std::size_t valueBegin = 0; // key value, without blanks and one pair of quotes
  std::size_t valueEnd = 0;
};

void TrimBlanks(const Units& units, std::size_t& begin, std::size_t& end) {
  while (begin < end && IsBlank(units[begin]))
    ++begin;
  while (end > begin && IsBlank(units[end - 1]))
    --end;
}

ParsedLine ParseLine(const Units& units, const Line& line) {
  ParsedLine parsed;
  std::size_t first = line.begin;
  while (first < line.contentEnd && IsBlank(units[first]))
    ++first;
  if (first == line.contentEnd) {
    parsed.kind = LineKind::Blank;
    return parsed;
  }
  const char32_t lead = units[first];
  if (lead == U';') {
    parsed.kind = LineKind::Comment;
    return parsed;
  }
  if (lead == U'[') {
    // The name runs to the last ']'; a header missing it takes the rest of the line.
    std::size_t close = line.contentEnd;
    while (close > first + 1 && units[close - 1] != U']')
      --close;
    parsed.kind = LineKind::Section;
    parsed.nameBegin = first + 1;
    parsed.nameEnd = close > first + 1 ? close - 1 : line.contentEnd;
    TrimBlanks(units, parsed.nameBegin, parsed.nameEnd);
    return parsed;
  }
  const std::size_t equals = units.Find(U'=', first, line.contentEnd);
  if (equals == line.contentEnd) {
    parsed.kind = LineKind::Other;
    return parsed;
  }
  parsed.kind = LineKind::Key;
  parsed.nameBegin = first;
  parsed.nameEnd = equals;
  TrimBlanks(units, parsed.nameBegin, parsed.nameEnd);
  parsed.valueBegin = equals + 1;
  parsed.valueEnd = line.contentEnd;
  TrimBlanks(units, parsed.valueBegin, parsed.valueEnd);
  if (parsed.valueEnd - parsed.valueBegin >= 2) {
    const char32_t open = units[parsed.valueBegin];
    if ((open == U'"' || open == U'\'') && units[parsed.valueEnd - 1] == open) {
      ++parsed.valueBegin;
      --parsed.valueEnd;
    }
  }
  return parsed;
}

// Case folding by the full Unicode tables (not the process's locale, which
// may be "C"); ASCII only if the system lacks a UTF-8 locale.
class CaseFolder {
public:
  CaseFolder() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {}
  ~CaseFolder() {
    if (locale_ != nullptr)
      freelocale(locale_);
  }
  CaseFolder(const CaseFolder&) = delete;
  CaseFolder& operator=(const CaseFolder&) = delete;

  std::wstring Fold(std::wstring_view text) const {
    std::wstring folded(text);
    for (wchar_t& c : folded) {
      if (locale_ != nullptr)
        c = static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), locale_));
      else if (c >= L'A' && c <= L'Z')
        c = static_cast<wchar_t>(c - L'A' + L'a');
    }
    return folded;
  }

private:
  locale_t locale_;
};

std::wstring FoldCase(std::wstring_view text) {
  static const CaseFolder folder;
  return folder.Fold(text);
}

bool NameMatches(const Units& units, std::size_t begin, std::size_t end,
                 const std::wstring& foldedName) {
  // Each character takes one to four units, so most names are told apart
  // without decoding them.
  const std::size_t length = end - begin;
  if (length < foldedName.size() || length > 4 * foldedName.size())
    return false;
  return FoldCase(units.Decode(begin, end)) == foldedName;
}

// Where the first section named `section` is and what it holds.
struct SectionScan {
  bool found = false;
  Line header;
  bool hasKeys = false;
  Line lastKeyLine;
  bool keyFound = false;
  Line keyLine;
  ParsedLine key;
};

SectionScan ScanSection(const Units& units, std::wstring_view section, std::wstring_view key,
                        bool stopAtKey) {
  const std::wstring foldedSection = FoldCase(section);
  const std::wstring foldedKey = FoldCase(key);
  SectionScan scan;
  LineCursor cursor(units);
  Line line;
  while (cursor.Next(line)) {
    const ParsedLine parsed = ParseLine(units, line);
    if (parsed.kind == LineKind::Section) {
      if (scan.found)
        break; // only the first section of that name counts
      if (NameMatches(units, parsed.nameBegin, parsed.nameEnd, foldedSection)) {
        scan.found = true;
        scan.header = line;
      }
      continue;
    }
    if (!scan.found || parsed.kind != LineKind::Key)
      continue;
    scan.hasKeys = true;
    scan.lastKeyLine = line;
    if (!scan.keyFound && NameMatches(units, parsed.nameBegin, parsed.nameEnd, foldedKey)) {
      scan.keyFound = true;
      scan.keyLine = line;
      scan.key = parsed;
      if (stopAtKey)
        break;
    }
  }
  return scan;
}

bool HasAny(std::wstring_view text, std::wstring_view characters) {
  return text.find_first_of(characters) != std::wstring_view::npos;
}

bool IsBlankPadded(std::wstring_view text) {
  return !text.empty() && (IsBlank(text.front()) || IsBlank(text.back()));
}

void CheckWritable(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
  constexpr std::wstring_view lineBreakOrNul{L"\r\n\0", 3};
  if (section.empty() || IsBlankPadded(section) || HasAny(section, lineBreakOrNul) ||
      HasAny(section, L"]"))
    throw std::invalid_argument("profile section name is empty, blank-padded or contains a line "
                                "break, NUL or ']'");
  if (key.empty() || IsBlankPadded(key) || HasAny(key, lineBreakOrNul) || HasAny(key, L"=") ||
      key.front() == L';' || key.front() == L'[')
    throw std::invalid_argument("profile key name is empty, blank-padded, contains a line break, "
                                "NUL or '=', or starts with ';' or '['");
  if (HasAny(value, lineBreakOrNul))
    throw std::invalid_argument("profile value contains a line break or NUL");
}

} // namespace

std::optional<std::wstring> ReadValue(std::span<const std::uint8_t> file, std::wstring_view section,
                                      std::wstring_view key) {
  const Units units(file);
  const SectionScan scan = ScanSection(units, section, key, /*stopAtKey=*/true);
  if (!scan.keyFound)
    return std::nullopt;
  return units.Decode(scan.key.valueBegin, scan.key.valueEnd);
}

std::vector<std::uint8_t> WriteValue(std::span<const std::uint8_t> file, std::wstring_view section,
                                     std::wstring_view key, std::wstring_view value) {
  CheckWritable(section, key, value);
  const Units units(file);
  const SectionScan scan = ScanSection(units, section, key, /*stopAtKey=*/false);

  std::vector<std::uint8_t> out;
  out.reserve(file.size() + 2 * (section.size() + key.size() + value.size()) + 16);
  const auto copy = [&](std::size_t byteBegin, std::size_t byteEnd) {
    out.insert(out.end(), file.begin() + byteBegin, file.begin() + byteEnd);
  };
  const auto text = [&](std::wstring_view s) { units.AppendText(out, s); };
  // New text must start on a unit boundary, even after a dangling byte. The
  // byte is completed into a lone high surrogate (D8xx): that reads as U+FFFD,
  // as the dangling byte did, and is never a character that structures the
  // file (a ']' closing a "[Settings" left before it would hide what follows).
  const auto alignForText = [&] {
    if (units.IsUtf16() && out.size() % 2 != 0)
      out.push_back(0xD8);
  };

  if (scan.keyFound) {
    copy(0, units.ByteOffset(scan.keyLine.begin));
    copy(units.ByteOffset(scan.key.nameBegin), units.ByteOffset(scan.key.nameEnd));
    text(L"=");
    text(value);
    text(L"\r\n");
    copy(units.ByteOffset(scan.keyLine.end), file.size());
    return out;
  }

  Line after; // the line the new text follows
  if (scan.found) {
    after = scan.hasKeys ? scan.lastKeyLine : scan.header;
  } else if (units.size() > 0) {
    after.end = units.size();
    const char32_t last = units[units.size() - 1];
    after.contentEnd = (last == CR || last == LF) ? after.end - 1 : after.end;
  }
  const std::size_t insertAt = units.ByteOffset(after.end);
  copy(0, insertAt);
  alignForText();
  if (units.size() > 0 && !after.IsTerminated())
    text(L"\r\n");
  if (!scan.found) {
    text(L"[");
    text(section);
    text(L"]\r\n");
  }
  text(key);
  text(L"=");
  text(value);
  text(L"\r\n");
  copy(insertAt, file.size());
  return out;
}

std::wstring FitToBuffer(std::wstring_view text, std::size_t bufferChars) {
  if (bufferChars == 0)
    return {};
  text = text.substr(0, text.find(L'\0'));
  return std::wstring(text.substr(0, bufferChars - 1));
}

} // namespace vcl::profile
