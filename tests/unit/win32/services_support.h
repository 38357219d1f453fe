// Helpers for the Windows service tests: temporary folders, files of the
// source tree as Wine names them, and reading files whole.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace services_test {

namespace fs = std::filesystem;

// A new folder in the system's temporary folder, removed with its contents.
using testing_env::TempDir;

// A file of the source tree. Wine shows the Linux root as drive Z:.
inline std::wstring SourceFile(const std::string& relative) {
  std::string path = std::string("Z:") + VARNELO_SOURCE_DIR + "/" + relative;
  for (char& c : path)
    if (c == '/')
      c = '\\';
  return std::wstring(path.begin(), path.end()); // the source path is ASCII
}

inline std::vector<std::uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace services_test
