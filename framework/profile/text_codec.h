// The two text encodings a profile file can have: UTF-8 (the default on this
// system) and UTF-16LE (files that start with the mark FF FE).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vcl::profile {

constexpr wchar_t ReplacementCharacter = 0xFFFD;

// Decodes UTF-8. Every ill-formed sequence (stray continuation byte,
// truncated, overlong or surrogate form, beyond U+10FFFF) becomes one
// U+FFFD per maximal invalid part, so no input can fail.
std::wstring DecodeUtf8(std::span<const std::uint8_t> bytes);

// Decodes UTF-16LE code units; an unpaired surrogate becomes U+FFFD.
std::wstring DecodeUtf16(std::span<const char16_t> units);

// Appends the encoding of `text`. A wchar_t that is no Unicode scalar value
// (a surrogate, or above U+10FFFF) is written as U+FFFD.
void AppendUtf8(std::vector<std::uint8_t>& out, std::wstring_view text);
void AppendUtf16Le(std::vector<std::uint8_t>& out, std::wstring_view text);

} // namespace vcl::profile
