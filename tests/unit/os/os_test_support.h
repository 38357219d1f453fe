// Small helpers for the OS service tests: temporary folders, environment
// variables set for one test, files, and waiting for a started program.
#pragma once

#include "test_env.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace os_test {

namespace fs = std::filesystem;

using testing_env::ScopedEnv;
using testing_env::TempDir;

inline void WriteFile(const fs::path& path, const std::string& content,
                      fs::perms permissions = fs::perms::owner_read | fs::perms::owner_write) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
  fs::permissions(path, permissions);
}

constexpr auto ExecutablePermissions = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;

// The lines of a file that an asynchronously started program writes, once it
// appears; nothing if it has not appeared within a generous bound.
inline std::optional<std::vector<std::string>> WaitForFile(const fs::path& path) {
  auto text = testing_env::WaitForFile(path);
  return text ? std::optional(testing_env::Lines(*text)) : std::nullopt;
}

// The record-start fixture: a program that writes down how it was started.
inline std::string RecordStartFixture() {
  return VARNELO_SOURCE_DIR "/tests/fixtures/record-start";
}

} // namespace os_test
