#include "file_bytes.h"
#include "vcl/inifiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace vcl {
namespace {

namespace fs = std::filesystem;
using profile_test::Bytes;
using profile_test::ReadAll;
using profile_test::TempDir;
using profile_test::ToBytes;
using profile_test::WriteAll;

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name))
      old_ = old;
    Set(value);
  }
  ~ScopedEnv() { Set(old_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  void Set(const std::optional<std::string>& value) {
    if (value)
      ::setenv(name_, value->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  const char* name_;
  std::optional<std::string> old_;
};

// Which settings folder the environment names is the user folders' rule
// (user_folders_test.cpp); here, that a bare name goes into it.
TEST(ResolveProfilePath, BareNamesGoToTheProgramsSettingsFolder) {
  struct Case {
    const char* name;
    std::optional<std::string> xdgConfigHome;
    std::optional<std::string> home;
    fs::path expected;
  };
  const Case cases[] = {
      {"XDG_CONFIG_HOME", "/cfg", "/home/u", "/cfg/varnelo/option.ini"},
      {"no XDG_CONFIG_HOME", std::nullopt, "/home/u", "/home/u/.config/varnelo/option.ini"},
  };
  for (const auto& c : cases) {
    const ScopedEnv xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
    const ScopedEnv home("HOME", c.home);
    EXPECT_EQ(ResolveProfilePath(L"option.ini"), c.expected) << c.name;
  }
}

TEST(ResolveProfilePath, NamesWithASlashAreUsedAsTheyAre) {
  const ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
  EXPECT_EQ(ResolveProfilePath(L"/etc/varnelo/option.ini"), fs::path("/etc/varnelo/option.ini"));
  EXPECT_EQ(ResolveProfilePath(L"conf/option.ini"), fs::path("conf/option.ini"));
  EXPECT_EQ(ResolveProfilePath(L"\u8BBE\u7F6E.ini"),
            fs::path("/cfg/varnelo/\xE8\xAE\xBE\xE7\xBD\xAE.ini"));
}

// TIniFile on "option.ini" in a private settings folder.
class IniFile : public ::testing::Test {
protected:
  TempDir dir;
  const ScopedEnv xdg{"XDG_CONFIG_HOME", dir.Path().string()};
  const fs::path folder = dir.Path() / "varnelo";
  const fs::path file = folder / "option.ini";

  void Store(std::string_view text) {
    fs::create_directories(folder);
    WriteAll(file, ToBytes(text));
  }
  // Writes and expects the standard failure, with the file's bytes unchanged.
  void ExpectWriteRefused(const String& value) {
    const Bytes before = fs::exists(file) ? ReadAll(file) : Bytes{};
    TIniFile ini(L"option.ini");
    try {
      ini.WriteString(L"Settings", L"path1", value);
      ADD_FAILURE() << "write succeeded";
    } catch (const EIniFileException& e) {
      EXPECT_EQ(e.Message(), L"Unable to write to option.ini");
    }
    EXPECT_EQ(fs::exists(file) ? ReadAll(file) : Bytes{}, before);
  }
};

TEST_F(IniFile, FirstWriteCreatesTheFolderAndExactlyTheExpectedFile) {
  TIniFile ini(L"option.ini");
  EXPECT_EQ(ini.FileName(), L"option.ini");
  EXPECT_EQ(ini.ReadString(L"Settings", L"path1", L"none"), L"none");
  ini.WriteString(L"Settings", L"path1", L"C:\\\u7A0B\u5E8F\\client.exe");
  EXPECT_EQ(ReadAll(file),
            ToBytes("[Settings]\r\npath1=C:\\\xE7\xA8\x8B\xE5\xBA\x8F\\client.exe\r\n"));
  EXPECT_EQ(ini.ReadString(L"settings", L"PATH1", L"none"), L"C:\\\u7A0B\u5E8F\\client.exe");
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"varnelo", "varnelo/option.ini"}));

  // Another object sees the file as it is now.
  TIniFile(L"option.ini").WriteString(L"Settings", L"path1", L"/opt/client");
  EXPECT_EQ(ini.ReadString(L"Settings", L"path1", L""), L"/opt/client");
}

TEST_F(IniFile, ReadsTheDefaultOnlyWhenTheValueIsMissingOrUnreadable) {
  const TIniFile ini(L"option.ini");
  Store("[Settings]\r\npath1=\r\n");
  EXPECT_EQ(ini.ReadString(L"Settings", L"path1", L"def"), L"");
  EXPECT_EQ(ini.ReadString(L"Settings", L"path2", L"def"), L"def");
  EXPECT_EQ(ini.ReadString(L"Other", L"path1", L"def"), L"def");

  fs::remove(file);
  fs::create_directory(file); // a folder where the file should be
  EXPECT_EQ(ini.ReadString(L"Settings", L"path1", L"def"), L"def");
}

TEST_F(IniFile, ReadsAtMost2047Characters) {
  const TIniFile ini(L"option.ini");
  Store("[Settings]\r\nlong=" + std::string(3000, 'x') + "\r\nfull=" + std::string(2047, 'y') +
        "\r\nnul=a" + std::string(1, '\0') + "b\r\n");
  EXPECT_EQ(ini.ReadString(L"Settings", L"long", L""), String(2047, L'x'));
  EXPECT_EQ(ini.ReadString(L"Settings", L"full", L""), String(2047, L'y'));
  EXPECT_EQ(ini.ReadString(L"Settings", L"nul", L""), L"a");
  EXPECT_EQ(ini.ReadString(L"Settings", L"missing", String(2100, L'd')), String(2047, L'd'));
}

TEST_F(IniFile, WriteChangesOnlyTheValue) {
  Store("; Varnelo\n[Window]\nleft=10\n[Settings]\npath1=old\n; end\n");
  TIniFile(L"option.ini").WriteString(L"Settings", L"path1", L"new");
  EXPECT_EQ(ReadAll(file),
            ToBytes("; Varnelo\n[Window]\nleft=10\n[Settings]\npath1=new\r\n; end\n"));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"varnelo", "varnelo/option.ini"}));
}

TEST_F(IniFile, WriteToAReadOnlyFileOrFolderFailsAndChangesNothing) {
  Store("[Settings]\r\npath1=old\r\n");
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  ExpectWriteRefused(L"new");
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);

  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  ExpectWriteRefused(L"new");
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"varnelo", "varnelo/option.ini"}));
}

TEST_F(IniFile, WriteOfAValueTheFileCannotHoldFailsAndChangesNothing) {
  Store("[Settings]\r\npath1=old\r\n");
  ExpectWriteRefused(L"/home/u/odd\nname");
  ExpectWriteRefused(String(L"a\0b", 3));
}

TEST_F(IniFile, WriteIntoAMissingFolderThatCannotBeCreatedFails) {
  WriteAll(folder, ToBytes("a file, not a folder"));
  ExpectWriteRefused(L"new");
  EXPECT_EQ(ReadAll(folder), ToBytes("a file, not a folder"));
}

} // namespace
} // namespace vcl
