#include "text_codec.h"

namespace vcl::profile {
namespace {

bool IsScalarValue(char32_t c) {
  return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF);
}

// The range allowed for the second byte of a sequence led by `lead`; this
// rules out overlong forms, surrogates and values past U+10FFFF at the
// earliest byte, which is what makes the invalid part "maximal".
struct SecondByteRange {
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
};

SecondByteRange SecondByteRangeFor(std::uint8_t lead) {
  switch (lead) {
  case 0xE0:
    return {0xA0, 0xBF};
  case 0xED:
    return {0x80, 0x9F};
  case 0xF0:
    return {0x90, 0xBF};
  case 0xF4:
    return {0x80, 0x8F};
  default:
    return {};
  }
}

// Number of bytes in a sequence led by `lead`; 0 when no sequence starts so.
int SequenceLength(std::uint8_t lead) {
  if (lead < 0x80)
    return 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    return 2;
  if (lead >= 0xE0 && lead <= 0xEF)
    return 3;
  if (lead >= 0xF0 && lead <= 0xF4)
    return 4;
  return 0;
}

} // namespace

std::wstring DecodeUtf8(std::span<const std::uint8_t> bytes) {
  std::wstring text;
  text.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t lead = bytes[i];
    const int length = SequenceLength(lead);
    if (length == 1) {
      text.push_back(static_cast<wchar_t>(lead));
      ++i;
      continue;
    }
    if (length == 0) {
      text.push_back(ReplacementCharacter);
      ++i;
      continue;
    }
    char32_t code = lead & (0xFF >> (length + 1));
    std::size_t used = 1;
    for (; used < static_cast<std::size_t>(length) && i + used < bytes.size(); ++used) {
      const std::uint8_t b = bytes[i + used];
      const SecondByteRange range = used == 1 ? SecondByteRangeFor(lead) : SecondByteRange{};
      if (b < range.low || b > range.high)
        break;
      code = (code << 6) | (b & 0x3F);
    }
    if (used == static_cast<std::size_t>(length))
      text.push_back(static_cast<wchar_t>(code));
    else
      text.push_back(ReplacementCharacter);
    i += used;
  }
  return text;
}

std::wstring DecodeUtf16(std::span<const char16_t> units) {
  std::wstring text;
  text.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      const char32_t code = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      text.push_back(static_cast<wchar_t>(code));
      ++i;
    } else if (high || low) {
      text.push_back(ReplacementCharacter);
    } else {
      text.push_back(static_cast<wchar_t>(unit));
    }
  }
  return text;
}

void AppendUtf8(std::vector<std::uint8_t>& out, std::wstring_view text) {
  for (const wchar_t wc : text) {
    char32_t c = static_cast<char32_t>(wc);
    if (!IsScalarValue(c))
      c = ReplacementCharacter;
    if (c < 0x80) {
      out.push_back(static_cast<std::uint8_t>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<std::uint8_t>(0xC0 | (c >> 6)));
      out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
      out.push_back(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<std::uint8_t>(0xF0 | (c >> 18)));
      out.push_back(static_cast<std::uint8_t>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
    }
  }
}

void AppendUtf16Le(std::vector<std::uint8_t>& out, std::wstring_view text) {
  const auto pushUnit = [&out](char32_t unit) {
    out.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    out.push_back(static_cast<std::uint8_t>(unit >> 8));
  };
  for (const wchar_t wc : text) {
    char32_t c = static_cast<char32_t>(wc);
    if (!IsScalarValue(c))
      c = ReplacementCharacter;
    if (c < 0x10000) {
      pushUnit(c);
    } else {
      c -= 0x10000;
      pushUnit(0xD800 + (c >> 10));
      pushUnit(0xDC00 + (c & 0x3FF));
    }
  }
}

} // namespace vcl::profile
