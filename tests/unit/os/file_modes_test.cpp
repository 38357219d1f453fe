// The program's own files are private while what it makes for the user, and
// what it starts, get the user's umask. The umask is the whole process's, so
// each case runs in a child process of its own.
#include "os_test_support.h"
#include "vcl/os/file_modes.h"
#include "vcl/os/kernel_shell.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

unsigned ModeOf(const fs::path& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Under the user's umask 022, once the program keeps its files private:
// what its own new files, a file given the user's mode and a started program
// come out as, on one line of the standard error.
void ReportModes(const fs::path& folder) {
  umask(022);
  vcl::os::KeepNewFilesPrivate();
  const int own = open((folder / "own").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666);
  const int users = open((folder / "users").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0666);
  vcl::os::GiveUserFileMode(users, folder.c_str());
  close(own);
  close(users);
  setenv("VARNELO_CLIENT_RECORD", (folder / "client-record").c_str(), 1);
  ShellExecuteA(nullptr, "open", os_test::RecordStartFixture().c_str(), nullptr, folder.c_str(),
                SW_SHOWNORMAL);
  const bool started = os_test::WaitForFile(folder / "client-record").has_value();
  std::fprintf(stderr, "user %03o own %03o user's %03o client %03o\n",
               static_cast<unsigned>(vcl::os::UserFileModeMask()), ModeOf(folder / "own"),
               ModeOf(folder / "users"), started ? ModeOf(folder / "client-record") : 0);
  std::exit(0);
}

TEST(FileModes, OwnFilesArePrivateWhileTheUsersAndStartedProgramsKeepTheUsersUmask) {
  os_test::TempDir folder;
  EXPECT_EXIT(ReportModes(folder.Path()), testing::ExitedWithCode(0),
              "user 022 own 600 user's 644 client 644");
}

} // namespace
