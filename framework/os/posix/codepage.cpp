// The ANSI code page: the character set of the user's locale, through iconv.
//
// Like Windows, a character the code page lacks becomes the code page's
// default character ('?') and the rest of the text still converts; bytes that
// are not valid in the code page become U+FFFD.
#include "vcl/os/codepage.h"
#include "iconv_converter.h"
#include "vcl/sysutils.h"

#include <atomic>
#include <bit>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <stdexcept>
#include <strings.h>

namespace vcl::os {
namespace {

// What wide strings hold, as iconv names it.
constexpr const char* WideCharset =
    std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
constexpr char32_t Replacement = 0xFFFD;

bool IsUtf8(const std::string& charset) {
  return strcasecmp(charset.c_str(), "UTF-8") == 0 || strcasecmp(charset.c_str(), "UTF8") == 0;
}

// The locale's character set, read without touching the process's locale.
std::string LocaleCharset() {
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr))
    return "UTF-8"; // the configured locale is not installed
  std::string charset = nl_langinfo_l(CODESET, locale);
  freelocale(locale);
  // Plain ASCII is the unconfigured POSIX locale, not a choice of the user.
  if (charset.empty() || charset == "ANSI_X3.4-1968" || charset == "ASCII")
    return "UTF-8";
  return charset;
}

// The chosen character set, shared by all threads. Each thread keeps its own
// converters (an iconv descriptor carries state) and rebuilds them when the
// generation changes.
struct CodePageSetting {
  std::mutex mutex;
  std::string charset; // empty until first asked for
  std::atomic<unsigned> generation = 1;
};

CodePageSetting& Setting() {
  static CodePageSetting setting;
  return setting;
}

struct ThreadConverters {
  unsigned generation = 0;
  bool utf8 = true;
  IconvConverter toAnsi;
  IconvConverter toWide;
};

ThreadConverters& Converters() {
  thread_local ThreadConverters converters;
  CodePageSetting& setting = Setting();
  if (converters.generation == setting.generation.load(std::memory_order_acquire))
    return converters;
  std::string charset;
  {
    std::lock_guard lock(setting.mutex);
    if (setting.charset.empty())
      setting.charset = LocaleCharset();
    charset = setting.charset;
    converters.generation = setting.generation.load(std::memory_order_relaxed);
  }
  converters.utf8 = IsUtf8(charset);
  converters.toAnsi = {};
  converters.toWide = {};
  if (!converters.utf8) {
    converters.toAnsi = IconvConverter(charset.c_str(), WideCharset);
    converters.toWide = IconvConverter(WideCharset, charset.c_str());
    // A character set iconv cannot convert: UTF-8 is the least surprising.
    converters.utf8 = !converters.toAnsi.Valid() || !converters.toWide.Valid();
  }
  return converters;
}

// Output of an iconv call that grows as needed. Positions are kept as offsets
// so growing never leaves a dangling pointer.
class OutputBytes {
public:
  explicit OutputBytes(std::size_t capacity) : bytes_(capacity, '\0') {}

  char* cursor() { return bytes_.data() + used_; }
  std::size_t left() const { return bytes_.size() - used_; }
  void Advanced(char* newCursor) { used_ = static_cast<std::size_t>(newCursor - bytes_.data()); }
  void EnsureLeft(std::size_t n) {
    if (left() < n)
      Grow();
  }
  void Grow() { bytes_.resize(bytes_.size() * 2 + 32); }
  std::string Take() {
    bytes_.resize(used_);
    return std::move(bytes_);
  }

private:
  std::string bytes_;
  std::size_t used_ = 0;
};

enum class Outcome { Converted, Stopped, Grow, Invalid, Incomplete };

// One iconv step; `input` null flushes the shift state.
Outcome Step(iconv_t cd, char** input, std::size_t* inputLeft, OutputBytes& out) {
  char* cursor = out.cursor();
  std::size_t left = out.left();
  const std::size_t result = iconv(cd, input, inputLeft, &cursor, &left);
  out.Advanced(cursor);
  if (result != static_cast<std::size_t>(-1))
    return Outcome::Converted;
  switch (errno) {
  case E2BIG:
    return Outcome::Grow;
  case EILSEQ:
    return Outcome::Invalid;
  case EINVAL:
    return Outcome::Incomplete;
  default:
    return Outcome::Stopped;
  }
}

void Flush(iconv_t cd, OutputBytes& out) {
  while (Step(cd, nullptr, nullptr, out) == Outcome::Grow)
    out.Grow();
}

// Converts all of `input` through `cd` into `out`. Where iconv stops at a
// unit it cannot convert, `standIn` is asked: it writes what takes the unit's
// place, moves `input` past it and answers true, or answers false to give up
// (and then so does this).
template <typename StandIn>
bool ConvertAll(iconv_t cd, char* input, std::size_t inputLeft, OutputBytes& out, StandIn standIn) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  while (inputLeft > 0) {
    const Outcome outcome = Step(cd, &input, &inputLeft, out);
    if (outcome == Outcome::Grow)
      out.Grow();
    else if (outcome != Outcome::Converted && !standIn(outcome, input, inputLeft))
      return false;
  }
  Flush(cd, out);
  return true;
}

// Wide text to the code page. With `exact`, the first character the code page
// lacks ends the conversion and nothing is returned.
std::optional<AnsiString> Narrow(iconv_t cd, const String& text, bool exact) {
  OutputBytes out(text.size() * 2 + 16);
  const auto defaultCharacter = [cd, exact, &out](Outcome, char*& input, std::size_t& left) {
    if (exact)
      return false;
    // The default character goes through the converter too, so a stateful
    // code page gets it in the right shift state.
    wchar_t question = L'?';
    auto* q = reinterpret_cast<char*>(&question);
    std::size_t qLeft = sizeof question;
    out.EnsureLeft(16);
    Step(cd, &q, &qLeft, out);
    input += sizeof(wchar_t);
    left -= sizeof(wchar_t);
    return true;
  };
  if (!ConvertAll(cd, reinterpret_cast<char*>(const_cast<wchar_t*>(text.data())),
                  text.size() * sizeof(wchar_t), out, defaultCharacter))
    return std::nullopt;
  return out.Take();
}

String Widen(iconv_t cd, const AnsiString& text) {
  OutputBytes out((text.size() + 1) * sizeof(wchar_t));
  const auto replacement = [&out](Outcome outcome, char*& input, std::size_t& left) {
    const wchar_t character = static_cast<wchar_t>(Replacement);
    out.EnsureLeft(sizeof character);
    std::memcpy(out.cursor(), &character, sizeof character);
    out.Advanced(out.cursor() + sizeof character);
    if (outcome == Outcome::Incomplete) { // a character cut off at the end
      left = 0;
    } else {
      ++input;
      --left;
    }
    return true;
  };
  ConvertAll(cd, const_cast<char*>(text.data()), text.size(), out, replacement);

  const std::string bytes = out.Take();
  String result(bytes.size() / sizeof(wchar_t), L'\0');
  std::memcpy(result.data(), bytes.data(), result.size() * sizeof(wchar_t));
  return result;
}

bool AllScalarValues(const String& text) {
  for (wchar_t c : text) {
    const auto u = static_cast<char32_t>(c);
    if ((u >= 0xD800 && u <= 0xDFFF) || u > 0x10FFFF)
      return false;
  }
  return true;
}

} // namespace

std::string AnsiCodePageName() {
  CodePageSetting& setting = Setting();
  std::lock_guard lock(setting.mutex);
  if (setting.charset.empty())
    setting.charset = LocaleCharset();
  return setting.charset;
}

void SetAnsiCodePageForTesting(const char* charset) {
  std::string chosen;
  if (charset != nullptr) {
    if (!IconvConverter(charset, WideCharset).Valid() ||
        !IconvConverter(WideCharset, charset).Valid())
      throw std::invalid_argument(std::string("cannot convert the character set ") + charset);
    chosen = charset;
  } else {
    chosen = LocaleCharset();
  }
  CodePageSetting& setting = Setting();
  std::lock_guard lock(setting.mutex);
  setting.charset = std::move(chosen);
  setting.generation.fetch_add(1, std::memory_order_release);
}

std::optional<AnsiString> ToAnsiExact(const String& text) {
  ThreadConverters& converters = Converters();
  if (converters.utf8)
    return AllScalarValues(text) ? std::optional(ToUtf8(text)) : std::nullopt;
  return Narrow(converters.toAnsi.Get(), text, true);
}

} // namespace vcl::os

namespace vcl {

AnsiString ToAnsi(const String& text) {
  os::ThreadConverters& converters = os::Converters();
  if (converters.utf8)
    return ToUtf8(text);
  return *os::Narrow(converters.toAnsi.Get(), text, false);
}

String ToWide(const AnsiString& text) {
  os::ThreadConverters& converters = os::Converters();
  if (converters.utf8)
    return FromUtf8(text);
  return os::Widen(converters.toWide.Get(), text);
}

} // namespace vcl
