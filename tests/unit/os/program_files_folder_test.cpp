// SHGetSpecialFolderPathA: the Program Files folder of the user's Wine prefix.
#include "os_test_support.h"
#include "vcl/os/kernel_shell.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

namespace {

using os_test::ScopedEnv;
using os_test::TempDir;
namespace fs = std::filesystem;

constexpr char FillByte = '\xA5';

// A buffer with room to spare after MAX_PATH, filled with a pattern, so any
// byte written where it should not be shows.
struct Buffer {
  std::array<char, MAX_PATH + 16> bytes;
  Buffer() { bytes.fill(FillByte); }
  bool Untouched() const {
    for (char b : bytes)
      if (b != FillByte)
        return false;
    return true;
  }
  bool UntouchedFrom(std::size_t offset) const {
    for (std::size_t i = offset; i < bytes.size(); ++i)
      if (bytes[i] != FillByte)
        return false;
    return true;
  }
};

struct PrefixCase {
  const char* name;
  std::vector<const char*> folders; // made under <prefix>/drive_c
  std::vector<const char*> files;   // likewise
  const char* expected;             // under <prefix>/drive_c, or nullptr for failure
};

TEST(SpecialFolder, ProgramFilesOfTheWinePrefix) {
  const PrefixCase cases[] = {
      {"64-bit prefix", {"Program Files (x86)", "Program Files"}, {}, "Program Files (x86)"},
      {"32-bit prefix", {"Program Files"}, {}, "Program Files"},
      {"no Program Files", {"windows"}, {}, nullptr},
      {"x86 name is a file", {"Program Files"}, {"Program Files (x86)"}, "Program Files"},
  };
  for (const auto& c : cases) {
    TempDir prefix;
    for (const char* folder : c.folders)
      fs::create_directories(prefix.Path() / "drive_c" / folder);
    for (const char* file : c.files)
      os_test::WriteFile(prefix.Path() / "drive_c" / file, "");
    ScopedEnv winePrefix("WINEPREFIX", prefix.Path().string());

    for (BOOL create : {FALSE, TRUE}) {
      Buffer buffer;
      const BOOL ok =
          SHGetSpecialFolderPathA(nullptr, buffer.bytes.data(), CSIDL_PROGRAM_FILES, create);
      if (c.expected) {
        const std::string expected = (prefix.Path() / "drive_c" / c.expected).string();
        EXPECT_TRUE(ok) << c.name;
        EXPECT_EQ(std::string(buffer.bytes.data()), expected) << c.name;
        EXPECT_TRUE(buffer.UntouchedFrom(expected.size() + 1)) << c.name;
      } else {
        EXPECT_FALSE(ok) << c.name;
        EXPECT_TRUE(buffer.Untouched()) << c.name;
      }
    }
    if (!c.expected) { // asking with create set must not make the folder
      EXPECT_FALSE(fs::exists(prefix.Path() / "drive_c" / "Program Files")) << c.name;
    }
  }
}

TEST(SpecialFolder, DefaultPrefixIsDotWineInHome) {
  TempDir home;
  fs::create_directories(home.Path() / ".wine/drive_c/Program Files");
  ScopedEnv homeVariable("HOME", home.Path().string());
  for (const char* winePrefix : {static_cast<const char*>(nullptr), ""}) {
    ScopedEnv prefix("WINEPREFIX", winePrefix);
    Buffer buffer;
    ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, buffer.bytes.data(), CSIDL_PROGRAM_FILES, FALSE));
    EXPECT_EQ(std::string(buffer.bytes.data()),
              (home.Path() / ".wine/drive_c/Program Files").string());
  }
}

TEST(SpecialFolder, TrailingSlashOfPrefixIsNotDoubled) {
  TempDir prefix;
  fs::create_directories(prefix.Path() / "drive_c/Program Files");
  ScopedEnv winePrefix("WINEPREFIX", prefix.Path().string() + "//");
  Buffer buffer;
  ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, buffer.bytes.data(), CSIDL_PROGRAM_FILES, FALSE));
  EXPECT_EQ(std::string(buffer.bytes.data()), (prefix.Path() / "drive_c/Program Files").string());
}

// MAX_PATH bytes hold 259 characters and the terminator.
TEST(SpecialFolder, PathMustFitMaxPathWithTerminator) {
  const std::string tail = "/drive_c/Program Files";
  for (std::size_t length : {std::size_t{259}, std::size_t{260}}) {
    TempDir base;
    const std::size_t padding = length - base.Path().string().size() - 1 - tail.size();
    ASSERT_LT(padding, 256u) << "temporary folder path too long for this test";
    const fs::path prefix = base.Path() / std::string(padding, 'p');
    fs::create_directories(prefix.string() + tail);
    ASSERT_EQ((prefix.string() + tail).size(), length);
    ScopedEnv winePrefix("WINEPREFIX", prefix.string());

    Buffer buffer;
    const BOOL ok =
        SHGetSpecialFolderPathA(nullptr, buffer.bytes.data(), CSIDL_PROGRAM_FILES, FALSE);
    if (length < MAX_PATH) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(std::string(buffer.bytes.data()), prefix.string() + tail);
      EXPECT_TRUE(buffer.UntouchedFrom(MAX_PATH));
    } else {
      EXPECT_FALSE(ok);
      EXPECT_TRUE(buffer.Untouched());
    }
  }
}

TEST(SpecialFolder, OtherFoldersAreNotProvided) {
  TempDir prefix;
  fs::create_directories(prefix.Path() / "drive_c/Program Files");
  ScopedEnv winePrefix("WINEPREFIX", prefix.Path().string());
  constexpr int CsidlAppData = 0x001A;
  Buffer buffer;
  EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, buffer.bytes.data(), CsidlAppData, FALSE));
  EXPECT_TRUE(buffer.Untouched());
  EXPECT_FALSE(SHGetSpecialFolderPathA(nullptr, nullptr, CSIDL_PROGRAM_FILES, FALSE));
}

} // namespace
