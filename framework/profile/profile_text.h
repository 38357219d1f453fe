// Reading and changing one value of a profile (INI) file, as pure functions
// over the file's bytes. The rules are those of the Windows profile API:
//  - section and key names match case-insensitively; the stored casing stays;
//  - spaces and tabs around names and values are ignored, and a value wrapped
//    in one matching pair of quotes (" or ') loses that pair;
//  - a line whose first non-blank character is ';' is a comment, a line
//    without '=' is no key, and there are no end-of-line comments;
//  - the first of duplicated sections or keys is the one that counts;
//  - lines end in CR LF, CR or LF; a file that starts with FF FE is UTF-16LE,
//    any other file UTF-8 (a leading UTF-8 mark is kept and skipped).
// Writing touches only the bytes it must: every other line keeps its bytes
// and its own line terminator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vcl::profile {

// The value of `key` in `section`; nullopt when the section or key is missing.
// An empty value (`key=`) is an empty string, not a missing one.
std::optional<std::wstring> ReadValue(std::span<const std::uint8_t> file, std::wstring_view section,
                                      std::wstring_view key);

// The file's bytes after setting `key` in `section` to `value`: an existing
// value is replaced in place, a missing key goes after the last key line of
// its section, a missing section at the end of the file. Throws
// std::invalid_argument for a name or value that the file could not hold
// (line breaks or NUL anywhere; an empty or blank-padded name; ']' in a
// section name; '=' in a key or a key that would read as a comment or
// section), leaving nothing written.
std::vector<std::uint8_t> WriteValue(std::span<const std::uint8_t> file, std::wstring_view section,
                                     std::wstring_view key, std::wstring_view value);

// What a caller of the Windows API gets back in a buffer of `bufferChars`
// characters: the text up to its first NUL, at most bufferChars - 1 long.
std::wstring FitToBuffer(std::wstring_view text, std::size_t bufferChars);

} // namespace vcl::profile
