// UTF-8 conversions for wide strings holding UTF-32 (wchar_t on Linux).
//
// Decoding follows the Unicode recommendation for ill-formed input: each
// maximal subpart of an invalid sequence becomes one U+FFFD, so a truncated
// character costs one replacement and the bytes after it decode normally.
#include "vcl/sysutils.h"

#include <cstdint>
#include <cstring>

namespace vcl {

static_assert(sizeof(wchar_t) == 4, "wide strings hold UTF-32 on this system");

namespace {

constexpr char32_t Replacement = 0xFFFD;

bool IsScalarValue(char32_t c) {
  return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF);
}

std::size_t EncodedLength(char32_t c) {
  if (c < 0x80)
    return 1;
  if (c < 0x800)
    return 2;
  if (c < 0x10000 || !IsScalarValue(c))
    return 3; // surrogates and out-of-range values are written as U+FFFD
  return 4;
}

char* Encode(char32_t c, char* out) {
  if (!IsScalarValue(c))
    c = Replacement;
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// The length of the sequence a lead byte starts (0 for a byte that cannot
// start one) and the range its second byte must lie in; the range excludes
// overlong forms, surrogates and values above U+10FFFF.
struct LeadByte {
  std::uint8_t length;
  std::uint8_t secondMin;
  std::uint8_t secondMax;
};

constexpr LeadByte Classify(std::uint8_t b) {
  if (b < 0x80)
    return {1, 0, 0};
  if (b < 0xC2)
    return {0, 0, 0};
  if (b < 0xE0)
    return {2, 0x80, 0xBF};
  if (b == 0xE0)
    return {3, 0xA0, 0xBF};
  if (b == 0xED)
    return {3, 0x80, 0x9F};
  if (b < 0xF0)
    return {3, 0x80, 0xBF};
  if (b == 0xF0)
    return {4, 0x90, 0xBF};
  if (b < 0xF4)
    return {4, 0x80, 0xBF};
  if (b == 0xF4)
    return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

bool AllAscii8(const unsigned char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word & 0x8080808080808080ull) == 0;
}

} // namespace

std::string ToUtf8(const String& text) {
  std::size_t length = 0;
  for (wchar_t c : text)
    length += EncodedLength(static_cast<char32_t>(c));

  std::string result(length, '\0');
  char* out = result.data();
  for (wchar_t c : text)
    out = Encode(static_cast<char32_t>(c), out);
  return result;
}

String FromUtf8(const std::string& text) {
  // A character never takes fewer bytes than wide units, so one allocation suffices.
  String result(text.size(), L'\0');
  wchar_t* out = result.data();
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();

  while (p < end) {
    if (end - p >= 8 && AllAscii8(p)) {
      for (int i = 0; i < 8; ++i)
        *out++ = static_cast<wchar_t>(p[i]);
      p += 8;
      continue;
    }

    const LeadByte lead = Classify(*p);
    if (lead.length == 1) {
      *out++ = static_cast<wchar_t>(*p++);
      continue;
    }
    if (lead.length == 0) {
      *out++ = static_cast<wchar_t>(Replacement);
      ++p;
      continue;
    }

    char32_t c = *p & (0x7F >> lead.length);
    std::size_t taken = 1;
    bool complete = true;
    for (; taken < lead.length; ++taken) {
      if (p + taken == end) {
        complete = false;
        break;
      }
      const std::uint8_t b = p[taken];
      const std::uint8_t lo = taken == 1 ? lead.secondMin : 0x80;
      const std::uint8_t hi = taken == 1 ? lead.secondMax : 0xBF;
      if (b < lo || b > hi) {
        complete = false;
        break;
      }
      c = (c << 6) | (b & 0x3F);
    }
    *out++ = static_cast<wchar_t>(complete ? c : Replacement);
    p += taken;
  }

  result.resize(static_cast<std::size_t>(out - result.data()));
  return result;
}

} // namespace vcl
