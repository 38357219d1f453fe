#include "text_codec.h"

#include "vcl/sysutils.h"

namespace vcl::profile {
namespace {

bool IsScalarValue(char32_t c) {
  return c < 0xD800 || (c > 0xDFFF && c <= 0x10FFFF);
}

} // namespace

// UTF-8 is the framework's own codec (vcl/sysutils.h); the profile adds only
// UTF-16LE, which Linux strings never need elsewhere.
std::wstring DecodeUtf8(std::span<const std::uint8_t> bytes) {
  return FromUtf8(std::string(bytes.begin(), bytes.end()));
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
  const std::string bytes = ToUtf8(String(text));
  out.insert(out.end(), bytes.begin(), bytes.end());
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
