// TIniFile on the system's profile API, with real files.
#include "services_support.h"
#include "vcl/inifiles.h"

#include <gtest/gtest.h>

namespace {

using services_test::TempDir;
using vcl::String;
using vcl::TIniFile;
namespace fs = std::filesystem;

String ReadPath(const String& file) {
  return TIniFile(file).ReadString(L"Settings", L"path1", L"<default>");
}

void WritePath(const String& file, const String& value) {
  TIniFile(file).WriteString(L"Settings", L"path1", value);
}

TEST(ProfileApi, ReadsBackWhatItWroteAndLeavesNoFileWhenOnlyReading) {
  TempDir folder;
  const fs::path file = folder.Path() / L"option.ini";

  EXPECT_EQ(ReadPath(file), L"<default>");
  EXPECT_FALSE(fs::exists(file)) << "reading and the flush on release create no file";

  const String path = L"C:\\Program Files\\交易软件\\DidAzize.exe";
  WritePath(file, path);
  EXPECT_EQ(ReadPath(file), path);
  EXPECT_EQ(TIniFile(file).ReadString(L"SETTINGS", L"Path1", L""), path) << "names ignore case";
  EXPECT_EQ(TIniFile(file).ReadString(L"Settings", L"path2", L"none"), L"none");

  WritePath(file, L"");
  EXPECT_EQ(ReadPath(file), L"") << "an empty value is not the default";
}

TEST(ProfileApi, ReadsAtMost2047Characters) {
  TempDir folder;
  const fs::path file = folder.Path() / L"option.ini";
  for (std::size_t length : {2047u, 2048u, 5000u}) {
    WritePath(file, String(length, L'x'));
    const String read = ReadPath(file);
    EXPECT_EQ(read.size(), std::min<std::size_t>(length, 2047)) << "of " << length;
    EXPECT_EQ(read.find_first_not_of(L'x'), String::npos);
  }
}

TEST(ProfileApi, FailedWriteNamesTheFileAsGiven) {
  TempDir folder;
  const String file = (folder.Path() / L"missing folder" / L"option.ini").wstring();
  try {
    WritePath(file, L"C:\\x.exe");
    FAIL() << "the write into a missing folder succeeded";
  } catch (const vcl::EIniFileException& e) {
    EXPECT_EQ(e.Message(), L"Unable to write to " + file);
  }
}

// The bare name goes to the system unchanged, which puts it in the Windows
// folder (of this test's Wine prefix).
TEST(ProfileApi, BareNameLiesInTheWindowsFolder) {
  wchar_t windows[MAX_PATH] = {};
  ASSERT_NE(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
  const fs::path file = fs::path(windows) / L"option.ini";
  std::error_code ignored;
  fs::remove(file, ignored);

  WritePath(L"option.ini", L"C:\\VUVIDe2.1\\DidAzize.exe");
  EXPECT_EQ(ReadPath(file), L"C:\\VUVIDe2.1\\DidAzize.exe");
  EXPECT_EQ(ReadPath(L"option.ini"), L"C:\\VUVIDe2.1\\DidAzize.exe");
  EXPECT_TRUE(fs::remove(file, ignored));
}

} // namespace
