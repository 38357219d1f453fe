// The user's folders, as the environment names them: every part of the
// program that keeps files for the user finds its folder here.
#include "os_test_support.h"
#include "vcl/os/user_folders.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

using os_test::ScopedEnv;
using os_test::TempDir;
namespace fs = std::filesystem;

// Sets HOME and the XDG variables case by case, asks the folder functions for their answers and
// compares these with a table. Cases whose HOME is unusable expect the account's home folder, read
// here from the user database, so that test needs an account with an absolute one. The download
// cases also build a small tree on disk, because the answer depends on what exists there. The
// variables belong to the whole process, so the guards that set them must be in place before a
// folder function is called.
std::string AccountHome() {
  const passwd* entry = getpwuid(getuid());
  // getpwuid returns null for a user id without an entry. The empty string given then fails the
  // caller's check for a leading slash, where a null pointer could not become a std::string.
  return entry != nullptr ? entry->pw_dir : "";
}

// Every XDG variable at once: unset (nullptr), empty, relative or absolute.
struct XdgValues {
  // Null and "" are different inputs: null removes the variable, while "" leaves it set but empty.
  // Both must lead to the default below the home folder.
  const char* config;
  const char* cache;
  const char* data;
};

TEST(UserFolders, FollowTheEnvironmentAndIgnoreEmptyOrRelativeValues) {
  const std::string account = AccountHome();
  // Expected paths are made by appending to this value, so an empty one would turn them into paths
  // such as "/.config".
  ASSERT_TRUE(account.starts_with('/')) << "the test needs an account with a home folder";
  const XdgValues unset{nullptr, nullptr, nullptr};
  const XdgValues absolute{"/cfg", "/cache", "/data"};
  const struct {
    const char* name;
    const char* home; // $HOME; nullptr unsets it
    XdgValues xdg;
    // These are strings rather than literals because the cases without a usable HOME join them
    // from the account's home at run time.
    std::string expectedHome, expectedConfig, expectedCache, expectedData;
  } cases[] = {
      {"everything set", "/home/u", absolute, "/home/u", "/cfg", "/cache", "/data"},
      {"XDG variables unset", "/home/u", unset, "/home/u", "/home/u/.config", "/home/u/.cache",
       "/home/u/.local/share"},
      {"XDG variables empty",
       "/home/u",
       {"", "", ""},
       "/home/u",
       "/home/u/.config",
       "/home/u/.cache",
       "/home/u/.local/share"},
      {"XDG variables relative",
       "/home/u",
       {"cfg", "./cache", "data/"},
       "/home/u",
       "/home/u/.config",
       "/home/u/.cache",
       "/home/u/.local/share"},
      {"XDG variables with a tilde no shell expanded",
       "/home/u",
       {"~/cfg", "~/cache", "~/data"},
       "/home/u",
       "/home/u/.config",
       "/home/u/.cache",
       "/home/u/.local/share"},
      {"XDG variables with trailing slashes",
       "/home/u",
       {"/cfg/", "/cache//", "/data/"},
       "/home/u",
       "/cfg",
       "/cache",
       "/data"},
      {"HOME unset", nullptr, unset, account, account + "/.config", account + "/.cache",
       account + "/.local/share"},
      {"HOME empty", "", unset, account, account + "/.config", account + "/.cache",
       account + "/.local/share"},
      {"HOME relative", "home/u", unset, account, account + "/.config", account + "/.cache",
       account + "/.local/share"},
      {"HOME relative, XDG variables set", "home/u", absolute, account, "/cfg", "/cache", "/data"},
      {"HOME unset, XDG variables relative",
       nullptr,
       {"cfg", "cache", "data"},
       account,
       account + "/.config",
       account + "/.cache",
       account + "/.local/share"},
      {"HOME with a trailing slash", "/home/u/", unset, "/home/u", "/home/u/.config",
       "/home/u/.cache", "/home/u/.local/share"},
      {"HOME is the root folder", "/", unset, "/", "/.config", "/.cache", "/.local/share"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All four variables are set or unset in each case, so nothing from the environment of whoever
    // runs the tests reaches an expected value.
    ScopedEnv home("HOME", c.home);
    ScopedEnv config("XDG_CONFIG_HOME", c.xdg.config);
    ScopedEnv cache("XDG_CACHE_HOME", c.xdg.cache);
    ScopedEnv data("XDG_DATA_HOME", c.xdg.data);
    // The comparison is of exact text: "/cache//" must come back as "/cache", yet a HOME of "/"
    // keeps its only slash and gives "/.config", not "//.config".
    EXPECT_EQ(vcl::os::HomeFolder(), c.expectedHome);
    EXPECT_EQ(vcl::os::ConfigFolder(), c.expectedConfig);
    EXPECT_EQ(vcl::os::CacheFolder(), c.expectedCache);
    EXPECT_EQ(vcl::os::DataFolder(), c.expectedData);
  }
}

TEST(UserFolders, TheProgramsOwnFolderLiesInTheGivenOneAndIsNoneWithoutIt) {
  EXPECT_EQ(vcl::os::ProgramFolderIn("/home/u/.config"), "/home/u/.config/varnelo");
  // Joining to the root adds no second slash. An empty parent must stay empty, or the result would
  // be this same "/varnelo" in the root folder.
  EXPECT_EQ(vcl::os::ProgramFolderIn("/"), "/varnelo");
  EXPECT_EQ(vcl::os::ProgramFolderIn(""), ""); // no home: nothing to write in
}

// "@" in a case stands for the test's temporary folder.
std::string InTemp(std::string text, const fs::path& temp) {
  // With a temporary folder /tmp/t, "@/home/Downloads" becomes "/tmp/t/home/Downloads". The text
  // is taken by value, so the case table keeps its "@" for later use.
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1))
    text.replace(at, 1, temp.string());
  return text;
}

// The download folder comes from user-dirs.dirs (as xdg-user-dirs writes it)
// in the settings folder; $HOME is @/home.
TEST(UserFolders, DownloadFolderIsTheOneUserDirsNamesWhenItExists) {
  // "$HOME" stays as written in the file, so expanding it is left to the code under test, which
  // must also pick the right entry from among three.
  const char* writtenByXdgUserDirs = "# This file is written by xdg-user-dirs-update\n"
                                     "# If you want to change or add directories, just edit\n"
                                     "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                     "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
                                     "XDG_MUSIC_DIR=\"$HOME/Music\"\n";
  const struct {
    const char* name;
    // This is kept apart from fileFolder so that the two can disagree: with the relative "cfg",
    // the file lies in @/home/.config and must be found there.
    const char* configHome; // $XDG_CONFIG_HOME; nullptr unsets it
    const char* fileFolder; // where user-dirs.dirs is; nullptr for none
    std::string fileText;
    // Some cases make the folder although the answer is @/home. In the one with broken lines
    // @/home/Old exists, so a line wrongly accepted would show up as that folder and not be hidden
    // by the fallback.
    const char* madeFolder; // made before the call; nullptr for none
    const char* madeFile;   // likewise
    const char* expected;
  } cases[] = {
      {"no user-dirs.dirs", nullptr, nullptr, "", "@/home/Downloads", nullptr, "@/home"},
      {"as xdg-user-dirs writes it", nullptr, "@/home/.config", writtenByXdgUserDirs,
       "@/home/Downloads", nullptr, "@/home/Downloads"},
      {"in XDG_CONFIG_HOME", "@/cfg", "@/cfg", writtenByXdgUserDirs, "@/home/Downloads", nullptr,
       "@/home/Downloads"},
      {"relative XDG_CONFIG_HOME: the default settings folder", "cfg", "@/home/.config",
       writtenByXdgUserDirs, "@/home/Downloads", nullptr, "@/home/Downloads"},
      {"a Chinese name", nullptr, "@/home/.config", "XDG_DOWNLOAD_DIR=\"$HOME/下载\"\n",
       "@/home/下载", nullptr, "@/home/下载"},
      {"the named folder is missing", nullptr, "@/home/.config", writtenByXdgUserDirs, nullptr,
       nullptr, "@/home"},
      {"the named folder is a file", nullptr, "@/home/.config", writtenByXdgUserDirs, nullptr,
       "@/home/Downloads", "@/home"},
      {"an absolute path", nullptr, "@/home/.config", "XDG_DOWNLOAD_DIR=\"@/elsewhere/\"\n",
       "@/elsewhere", nullptr, "@/elsewhere"},
      {"a relative path is ignored", nullptr, "@/home/.config", "XDG_DOWNLOAD_DIR=\"Downloads\"\n",
       "@/home/Downloads", nullptr, "@/home"},
      {"\"$HOME/\" is the home folder", nullptr, "@/home/.config", "XDG_DOWNLOAD_DIR=\"$HOME/\"\n",
       "@/home/Downloads", nullptr, "@/home"},
      {"blanks around the equals sign, CRLF lines", nullptr, "@/home/.config",
       "  XDG_DOWNLOAD_DIR =\t\"$HOME/Downloads\"\r\n", "@/home/Downloads", nullptr,
       "@/home/Downloads"},
      {"the last line counts", nullptr, "@/home/.config",
       "XDG_DOWNLOAD_DIR=\"$HOME/Old\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n", "@/home/Downloads",
       nullptr, "@/home/Downloads"},
      {"other names, comments and broken lines", nullptr, "@/home/.config",
       "XDG_DOWNLOAD_DIR_OLD=\"$HOME/Old\"\n#XDG_DOWNLOAD_DIR=\"$HOME/Old\"\n"
       "XDG_DOWNLOAD_DIR=$HOME/Old\nXDG_DOWNLOAD_DIR=\"$HOME/Old\n",
       "@/home/Old", nullptr, "@/home"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a new tree. In a shared one, the case of the missing folder would find the
    // Downloads made by an earlier case.
    TempDir temp;
    const auto at = [&](const char* text) { return InTemp(text, temp.Path()); };
    fs::create_directory(temp.Path() / "home");
    ScopedEnv home("HOME", at("@/home"));
    // The condition keeps null away from at(), which would build a std::string from it. The
    // pointer from c_str() is good only until this declaration is complete.
    ScopedEnv config("XDG_CONFIG_HOME", c.configHome ? at(c.configHome).c_str() : nullptr);
    if (c.fileFolder != nullptr)
      os_test::WriteFile(fs::path(at(c.fileFolder)) / "user-dirs.dirs", at(c.fileText.c_str()));
    if (c.madeFolder != nullptr)
      fs::create_directories(at(c.madeFolder));
    // A plain file at the named path tells a check for a folder from a mere check that something
    // exists.
    if (c.madeFile != nullptr)
      os_test::WriteFile(at(c.madeFile), "");
    EXPECT_EQ(vcl::os::DownloadFolder(), at(c.expected));
  }
}

} // namespace
