// Helpers for the Windows service tests: temporary folders, files of the
// source tree as Wine names them, and reading files whole.
#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace services_test {

namespace fs = std::filesystem;

// A new folder in the system's temporary folder, removed with its contents.
class TempFolder {
public:
  TempFolder() {
    static int counter = 0;
    const fs::path base = fs::temp_directory_path();
    for (;;) {
      path_ = base / ("varnelo-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                      std::to_string(++counter));
      if (fs::create_directory(path_))
        break;
    }
  }
  ~TempFolder() {
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(path_, ignored))
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL); // read-only leftovers
    fs::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const fs::path& Path() const { return path_; }

private:
  fs::path path_;
};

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
