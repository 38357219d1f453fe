// Conversions between wide strings and the ANSI code page (936 under the
// test runner's zh_CN.UTF-8 locale) and UTF-8, and the file helpers.
#include "services_support.h"
#include "vcl/os/codepage.h"
#include "vcl/sysutils.h"

#include <gtest/gtest.h>

namespace {

using services_test::TempDir;
using vcl::AnsiString;
using vcl::String;
namespace fs = std::filesystem;

TEST(AnsiCodePage, IsTheSystemsCodePage936) {
  EXPECT_EQ(GetACP(), 936u) << "the runner sets LC_ALL=zh_CN.UTF-8";
  EXPECT_EQ(vcl::os::AnsiCodePageName(), "CP936");
}

TEST(AnsiCodePage, ChineseRoundTripsAndWhatItLacksBecomesTheDefaultCharacter) {
  const struct {
    const char* name;
    String wide;
    AnsiString ansi;
    String back;
  } cases[] = {
      {"ASCII", L"C:\\Program Files\\a.exe", "C:\\Program Files\\a.exe",
       L"C:\\Program Files\\a.exe"},
      {"Chinese", L"C:\\交易软件\\中文.exe",
       "C:\\\xBD\xBB\xD2\xD7\xC8\xED\xBC\xFE\\\xD6\xD0\xCE\xC4.exe", L"C:\\交易软件\\中文.exe"},
      {"Korean", L"C:\\한국어\\a.exe", "C:\\???\\a.exe", L"C:\\???\\a.exe"},
      {"embedded NUL", String(L"a\0中", 3), AnsiString("a\0\xD6\xD0", 4), String(L"a\0中", 3)},
      {"empty", L"", "", L""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vcl::ToAnsi(c.wide), c.ansi);
    EXPECT_EQ(vcl::ToWide(c.ansi), c.back);
  }
  EXPECT_EQ(vcl::os::ToAnsiExact(L"中文"), AnsiString("\xD6\xD0\xCE\xC4"));
  EXPECT_EQ(vcl::os::ToAnsiExact(L"한"), std::nullopt);
}

TEST(Utf8, RoundTripsEveryCharacterAndReplacesIllFormedInput) {
  const String text = L"中文 \xD83D\xDE00 é"; // a character outside the BMP as a surrogate pair
  const std::string utf8 = "\xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80 \xC3\xA9";
  EXPECT_EQ(vcl::ToUtf8(text), utf8);
  EXPECT_EQ(vcl::FromUtf8(utf8), text);
  EXPECT_EQ(vcl::ToUtf8(L"a\xDC00"), "a\xEF\xBF\xBD") << "unpaired surrogate";
  EXPECT_EQ(vcl::FromUtf8("a\xFF"
                          "b"),
            L"a\xFFFD"
            L"b");
}

TEST(FileExists, OnlyForExistingFilesThatAreNotFolders) {
  TempDir folder;
  const fs::path client = folder.Path() / L"交易软件.exe";
  services_test::WriteBytes(client, "MZ");
  const String name = client.wstring();

  const struct {
    const char* name;
    String path;
    bool exists;
  } cases[] = {
      {"file", name, true},
      {"folder", folder.Path().wstring(), false},
      {"missing", name + L".old", false},
      {"empty", L"", false},
      {"cut by a NUL", name + String(L"\0x", 2), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(vcl::FileExists(c.path), c.exists);
    EXPECT_EQ(vcl::FileExists(vcl::ToAnsi(c.path)), c.exists) << "through the ANSI code page";
  }
}

TEST(ExtractFilePath, KeepsEverythingUpToTheLastBackslashOrDriveColon) {
  const struct {
    String path;
    String folder;
  } cases[] = {
      {L"C:\\Program Files\\VUVIDe2.1\\DidAzize.exe", L"C:\\Program Files\\VUVIDe2.1\\"},
      {L"C:DidAzize.exe", L"C:"},
      {L"\\\\server\\share\\a.exe", L"\\\\server\\share\\"},
      {L"DidAzize.exe", L""},
      {L"C:\\a/b.exe", L"C:\\"}, // only the backslash delimits
  };
  for (const auto& c : cases)
    EXPECT_EQ(vcl::ExtractFilePath(c.path), c.folder) << vcl::ToUtf8(c.path);
}

} // namespace
