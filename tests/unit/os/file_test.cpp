// File-name helpers: whether a file exists, and a file name's folder part.
#include "os_test_support.h"
#include "vcl/os/codepage.h"
#include "vcl/sysutils.h"

#include <gtest/gtest.h>

namespace {

using os_test::TempDir;
namespace fs = std::filesystem;

TEST(FileExists, OnlyExistingNonDirectoriesFollowingLinks) {
  TempDir dir;
  os_test::WriteFile(dir.Path() / "option.ini", "[Settings]\r\n");
  fs::create_directory(dir.Path() / "folder");
  fs::create_symlink(dir.Path() / "gone.ini", dir.Path() / "dangling");
  fs::create_symlink(dir.Path() / "option.ini", dir.Path() / "link-to-file");
  fs::create_symlink(dir.Path() / "folder", dir.Path() / "link-to-folder");

  const struct {
    std::string name;
    bool exists;
  } cases[] = {
      {dir / "option.ini", true},      {dir / "folder", false},
      {dir / "missing.ini", false},    {dir / "dangling", false},
      {dir / "link-to-file", true},    {dir / "link-to-folder", false},
      {dir / "option.ini/x", false},   {"", false},
      {std::string("/\0x", 3), false}, // a NUL names nothing, not "/"
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vcl::FileExists(c.name), c.exists) << c.name;
    EXPECT_EQ(vcl::FileExists(vcl::FromUtf8(c.name)), c.exists) << c.name;
  }
}

class FileExistsWide : public ::testing::Test {
protected:
  void TearDown() override { vcl::os::SetAnsiCodePageForTesting(nullptr); }
};

TEST_F(FileExistsWide, NamesFilesInTheAnsiCodePage) {
  TempDir dir;
  const vcl::String chineseName = L"\x4E2D\x6587.ini";
  vcl::os::SetAnsiCodePageForTesting("GBK");
  os_test::WriteFile(dir.Path() / vcl::ToAnsi(chineseName), "");
  EXPECT_TRUE(vcl::FileExists(vcl::FromUtf8(dir.Path().string()) + L"/" + chineseName));

  vcl::os::SetAnsiCodePageForTesting("UTF-8");
  EXPECT_FALSE(vcl::FileExists(vcl::FromUtf8(dir.Path().string()) + L"/" + chineseName));
}

// A name the code page cannot spell must not find the file its lossy
// spelling ("?" for each missing character) happens to name.
TEST_F(FileExistsWide, UnspellableNameFindsNothing) {
  TempDir dir;
  os_test::WriteFile(dir.Path() / "a??.ini", "");
  vcl::os::SetAnsiCodePageForTesting("CP1252");
  EXPECT_FALSE(vcl::FileExists(vcl::FromUtf8(dir.Path().string()) + L"/a\x4E2D\x6587.ini"));
  EXPECT_TRUE(vcl::FileExists(vcl::FromUtf8(dir.Path().string()) + L"/a??.ini"));
}

TEST(ExtractFilePath, KeepsEverythingUpToTheLastDelimiter) {
  const struct {
    vcl::String name;
    vcl::String path;
  } cases[] = {
      {L"/opt/client/Client.exe", L"/opt/client/"},
      {L"Client.exe", L""},
      {L"", L""},
      {L"/", L"/"},
      {L"/Client.exe", L"/"},
      {L"folder/", L"folder/"},
      {L"a//b", L"a//"},
      {L"/opt/\x4E2D\x6587/x.ini", L"/opt/\x4E2D\x6587/"},
#ifdef _WIN32
      {L"C:\\Program Files\\Client.exe", L"C:\\Program Files\\"},
      {L"C:Client.exe", L"C:"},
      {L"\\\\server\\share\\x", L"\\\\server\\share\\"},
#else
      {L"C:\\Program Files\\Client.exe", L""}, // backslashes are ordinary characters here
      {L"C:Client.exe", L""},
#endif
  };
  for (const auto& c : cases)
    EXPECT_EQ(vcl::ExtractFilePath(c.name), c.path) << vcl::ToUtf8(c.name);
}

} // namespace
