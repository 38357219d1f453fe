// A new folder in the system's temporary folder for one test, removed with
// everything in it afterwards, read-only leftovers included. The same on every
// face (Linux, and Windows under Wine).
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace testing_env {

class TempDir {
public:
  TempDir() {
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path();
    std::random_device random;
    for (int attempt = 0;; ++attempt) {
      char name[32];
      std::snprintf(name, sizeof name, "varnelo-test-%08x", static_cast<unsigned>(random()));
      path_ = base / name;
      std::error_code error;
      if (fs::create_directory(path_, error)) {
        break;
      }
      if (error || attempt == 100) {
        throw std::system_error(error, "cannot create a temporary folder in " + base.string());
      }
    }
    // Private, as mkdtemp makes it.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::replace);
  }
  ~TempDir() {
    namespace fs = std::filesystem;
    // Tests take write permission away; give it back so that removal works
    // for users other than root too (on Windows: the read-only attribute).
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(path_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
      if (!it->is_symlink(ignored)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
      }
    }
    fs::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  // Names of everything in the folder tree, relative to it, sorted; links as
  // themselves.
  std::vector<std::string> List() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
      names.push_back(entry.path().lexically_relative(path_).string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

private:
  std::filesystem::path path_;
};

} // namespace testing_env
