// Small helpers for exact file bytes, and the temporary folder they are
// written in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "temp_dir.h"

namespace profile_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ToBytes(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

// All bytes of a literal, NUL bytes included, without the final terminator.
template <std::size_t N> Bytes RawBytes(const char (&text)[N]) {
  return Bytes(text, text + N - 1);
}

// UTF-16LE with the FF FE mark, as Windows writes such a file.
Bytes Utf16File(std::u16string_view text);

// Shows bytes readably in failure messages: printable ASCII as is, the rest
// as \xNN.
std::string Printable(const Bytes& bytes);

// A fresh folder for one test (the one every test program uses).
using testing_env::TempDir;

Bytes ReadAll(const std::filesystem::path& file);
void WriteAll(const std::filesystem::path& file, const Bytes& bytes);
unsigned ModeOf(const std::filesystem::path& path);

} // namespace profile_test
