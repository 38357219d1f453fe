// ShellExecuteA: real programs started detached, in the folder asked for.
#include "os_test_support.h"
#include "vcl/os/errors.h"
#include "vcl/os/kernel_shell.h"
#include "vcl/os/shell_failure.h"
#include "vcl/os/single_instance.h"
#include "vcl/sysutils.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using os_test::ScopedEnv;
using os_test::TempDir;
namespace fs = std::filesystem;

constexpr char WindowsProgramBytes[] = "MZ\x90\x00\x03\x00\x00\x00 a Windows program";

// Started programs write their record into the temporary folder; fake `wine`
// and `xdg-open` (copies of the recording fixture) sit first on PATH.
class ShellExecute : public ::testing::Test {
protected:
  ShellExecute()
      : record_("VARNELO_CLIENT_RECORD", RecordPath().string()),
        path_("PATH", bin().string() + ":" + OriginalPath()) {
    fs::create_directories(bin());
    fs::create_directories(work());
    // The box a GUI would show, written down; its work may change the
    // thread's last error, as a real box's might.
    previousNotifier_ = vcl::os::SetShellFailureNotifier([this](const auto& notice) {
      notices.push_back(notice);
      CloseHandle(CreateMutexA(nullptr, FALSE, nullptr));
    });
  }
  ~ShellExecute() override { vcl::os::SetShellFailureNotifier(std::move(previousNotifier_)); }

  fs::path bin() const { return dir.Path() / "bin"; }
  fs::path work() const { return dir.Path() / "work"; }
  fs::path RecordPath() const { return dir.Path() / "record"; }

  void InstallFake(const char* name) const {
    fs::copy_file(os_test::RecordStartFixture(), bin() / name);
  }

  static std::string OriginalPath() {
    const char* path = std::getenv("PATH");
    return path ? path : "/usr/bin:/bin";
  }

  static intptr_t Run(const char* file, const char* directory, const char* verb = "open",
                      const char* parameters = nullptr) {
    return reinterpret_cast<intptr_t>(
        ShellExecuteA(nullptr, verb, file, parameters, directory, SW_SHOWNORMAL));
  }

  // The started program's record: working folder, its own path, its arguments.
  std::vector<std::string> Record() const {
    auto lines = os_test::WaitForFile(RecordPath());
    EXPECT_TRUE(lines) << "the program did not start within 10 s";
    return lines.value_or(std::vector<std::string>{});
  }

  static std::string Canonical(const std::string& path) { return fs::canonical(path).string(); }

  TempDir dir;
  std::vector<vcl::os::ShellFailureNotice> notices;

private:
  ScopedEnv record_;
  ScopedEnv path_;
  vcl::os::ShellFailureNotifier previousNotifier_;
};

// Makes `folder` the current folder for the lifetime of this object.
class ScopedCurrentFolder {
public:
  explicit ScopedCurrentFolder(const fs::path& folder) : old_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~ScopedCurrentFolder() { fs::current_path(old_); }
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

private:
  fs::path old_;
};

TEST_F(ShellExecute, ExecutableRunsDirectlyInTheGivenFolder) {
  const std::string client = os_test::RecordStartFixture();
  for (const char* verb : {static_cast<const char*>(nullptr), "", "open", "Open"}) {
    fs::remove(RecordPath());
    ASSERT_GT(Run(client.c_str(), work().c_str(), verb), 32) << (verb ? verb : "null verb");
    const auto record = Record();
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(Canonical(record[0]), Canonical(work()));
    EXPECT_EQ(record[1], client);
  }
}

TEST_F(ShellExecute, WithoutFolderRunsInOurCurrentFolder) {
  for (const char* directory : {static_cast<const char*>(nullptr), ""}) {
    fs::remove(RecordPath());
    ASSERT_GT(Run(os_test::RecordStartFixture().c_str(), directory), 32);
    const auto record = Record();
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(Canonical(record[0]), Canonical(fs::current_path()));
  }
}

TEST_F(ShellExecute, RelativeNameIsFoundInTheGivenFolder) {
  fs::copy_file(os_test::RecordStartFixture(), work() / "client");
  ASSERT_GT(Run("client", work().c_str()), 32);
  const auto record = Record();
  ASSERT_EQ(record.size(), 2u);
  EXPECT_EQ(record[1], (work() / "client").string());
}

// A relative path with a folder in it is what FileExists found from our
// current folder, whatever working folder the call gives.
TEST_F(ShellExecute, RelativePathWithAFolderIsTakenFromOurCurrentFolder) {
  fs::create_directories(work() / "sub");
  fs::copy_file(os_test::RecordStartFixture(), work() / "sub" / "client");
  const ScopedCurrentFolder current(work());
  for (const char* directory : {"sub/", "sub", ""}) {
    SCOPED_TRACE(std::string("working folder \"") + directory + '"');
    fs::remove(RecordPath());
    ASSERT_GT(Run("sub/client", directory), 32);
    const auto record = Record();
    ASSERT_EQ(record.size(), 2u);
    EXPECT_EQ(Canonical(record[0]), Canonical(*directory ? work() / "sub" : work()));
    EXPECT_EQ(record[1], (work() / "sub" / "client").string());
  }
}

TEST_F(ShellExecute, BareNameIsFoundOnPath) {
  InstallFake("varnelo-test-client");
  ASSERT_GT(Run("varnelo-test-client", work().c_str()), 32);
  const auto record = Record();
  ASSERT_EQ(record.size(), 2u);
  EXPECT_EQ(Canonical(record[0]), Canonical(work()));
  EXPECT_EQ(record[1], (bin() / "varnelo-test-client").string());
}

TEST_F(ShellExecute, WindowsProgramRunsThroughWine) {
  InstallFake("wine");
  InstallFake("xdg-open");
  // The "MZ" mark decides, whether or not the file is marked executable.
  for (auto permissions :
       {fs::perms::owner_read | fs::perms::owner_write, os_test::ExecutablePermissions}) {
    fs::remove(RecordPath());
    const fs::path program = work() / "Client.exe";
    os_test::WriteFile(program, std::string(WindowsProgramBytes, sizeof WindowsProgramBytes - 1),
                       permissions);
    ASSERT_GT(Run(program.c_str(), work().c_str()), 32);
    const auto record = Record();
    ASSERT_EQ(record.size(), 3u);
    EXPECT_EQ(Canonical(record[0]), Canonical(work()));
    EXPECT_EQ(record[1], (bin() / "wine").string());
    EXPECT_EQ(record[2], program.string());
  }
}

TEST_F(ShellExecute, DocumentsAndFoldersOpenWithTheDesktopDefault) {
  InstallFake("wine");
  InstallFake("xdg-open");
  os_test::WriteFile(work() / "readme.txt", "MY notes\n");
  os_test::WriteFile(work() / "tiny", "M");
  fs::create_directories(work() / "folder");
  for (const char* name : {"readme.txt", "tiny", "folder"}) {
    fs::remove(RecordPath());
    const fs::path target = work() / name;
    ASSERT_GT(Run(target.c_str(), dir.Path().c_str()), 32) << name;
    const auto record = Record();
    ASSERT_EQ(record.size(), 3u) << name;
    EXPECT_EQ(Canonical(record[0]), Canonical(dir.Path())) << name;
    EXPECT_EQ(record[1], (bin() / "xdg-open").string()) << name;
    EXPECT_EQ(record[2], target.string()) << name;
  }
}

// Like the Windows shell, a failure is told in a box of its own, captioned
// with the file's name and saying what went wrong; the call then returns its
// failure code, and the thread's last error says why.
TEST_F(ShellExecute, FailuresAreToldInABoxAndStartNothing) {
  os_test::WriteFile(work() / "Client.exe", WindowsProgramBytes);
  os_test::WriteFile(work() / "notes.txt", "notes");
  os_test::WriteFile(work() / "no-interpreter", "#!/nonexistent/interpreter\n",
                     os_test::ExecutablePermissions);
  os_test::WriteFile(work() / "not-a-program", "plain bytes, no program\n",
                     os_test::ExecutablePermissions);
  os_test::WriteFile(dir.Path() / "broken-bin/wine", "#!/nonexistent/wine\n",
                     os_test::ExecutablePermissions);
  const std::string client = os_test::RecordStartFixture();
  const std::string emptyPath = (dir.Path() / "empty-bin").string();
  const std::string brokenPath = (dir.Path() / "broken-bin").string();
  fs::create_directories(emptyPath);

  const struct {
    const char* name;
    std::string file;
    std::string directory;
    const char* verb;
    const char* parameters;
    std::string path; // PATH for the call; "" keeps the fixture's
    int result;
    DWORD lastError;
    std::wstring says; // part of the box's text; "" for no box
  } cases[] = {
      {"other verb", client, work(), "print", nullptr, "", SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION,
       L"无法对“" + vcl::ToWide(client) + L"”执行所要求的操作。"},
      {"parameters", client, work(), "open", "-x", "", SE_ERR_NOASSOC, ERROR_INVALID_PARAMETER,
       L"执行所要求的操作"},
      {"no file", "", work(), "open", nullptr, "", SE_ERR_FNF, ERROR_FILE_NOT_FOUND, L""},
      {"missing file", work() / "absent.exe", work(), "open", nullptr, "", SE_ERR_FNF,
       ERROR_FILE_NOT_FOUND, L"找不到“" + vcl::ToWide(work() / "absent.exe") + L"”。"},
      {"missing folder of file", dir / "gone/Client.exe", work(), "open", nullptr, "", SE_ERR_PNF,
       ERROR_PATH_NOT_FOUND, L"所在的文件夹"},
      {"missing working folder", client, dir / "gone", "open", nullptr, "", SE_ERR_PNF,
       ERROR_PATH_NOT_FOUND, L"工作文件夹“" + vcl::ToWide(dir / "gone") + L"”不存在或无法进入"},
      {"working folder is a file", client, client, "open", nullptr, "", SE_ERR_PNF,
       ERROR_PATH_NOT_FOUND, L"工作文件夹"},
      {"no wine", work() / "Client.exe", work(), "open", nullptr, emptyPath, SE_ERR_NOASSOC,
       ERROR_NO_ASSOCIATION, L"是 Windows 程序，需要 Wine 才能运行，但系统中没有安装 Wine。"},
      {"wine cannot run", work() / "Client.exe", work(), "open", nullptr, brokenPath, SE_ERR_FNF,
       ERROR_FILE_NOT_FOUND, L"用来打开它的程序“" + vcl::ToWide(brokenPath) + L"/wine”无法运行"},
      {"no default application", work() / "notes.txt", work(), "open", nullptr, emptyPath,
       SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION, L"没有可以打开“"},
      {"missing interpreter", work() / "no-interpreter", work(), "open", nullptr, "", SE_ERR_FNF,
       ERROR_FILE_NOT_FOUND, L"找不到运行它所需的程序"},
      {"not a program", work() / "not-a-program", work(), "open", nullptr, "", SE_ERR_BAD_FORMAT,
       ERROR_BAD_FORMAT, L"不是可以在此系统上运行的程序"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    notices.clear();
    std::optional<ScopedEnv> path;
    if (!c.path.empty())
      path.emplace("PATH", c.path);
    const intptr_t result =
        Run(c.file.empty() ? nullptr : c.file.c_str(), c.directory.c_str(), c.verb, c.parameters);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(GetLastError(), c.lastError);
    if (c.says.empty()) {
      EXPECT_TRUE(notices.empty());
      continue;
    }
    ASSERT_EQ(notices.size(), 1u) << "one box";
    EXPECT_EQ(notices[0].Caption, vcl::ToWide(fs::path(c.file).filename().string()));
    EXPECT_NE(notices[0].Text.find(c.says), std::wstring::npos)
        << vcl::ToUtf8(notices[0].Text) << " lacks " << vcl::ToUtf8(c.says);
    // The box names the file as the caller did.
    EXPECT_NE(notices[0].Text.find(L"“" + vcl::ToWide(c.file) + L"”"), std::wstring::npos)
        << vcl::ToUtf8(notices[0].Text);
  }
  EXPECT_FALSE(fs::exists(RecordPath())) << "a failed call started something";
}

// Kills a started program when the test ends, however it ends.
struct KillOnExit {
  pid_t pid = 0;
  ~KillOnExit() {
    if (pid > 0)
      kill(pid, SIGKILL);
  }
};

// The started program is on its own: not our child, in a session of its own,
// and holding none of our descriptors, so it cannot keep our marker alive.
TEST_F(ShellExecute, StartedProgramIsDetachedAndInheritsNoDescriptors) {
  // The marker's lock files, all of them, in folders of this test.
  vcl::os::SetLockFolderParentsForTesting(dir.Path().c_str(), dir.Path().c_str());
  struct Restore {
    ~Restore() { vcl::os::SetLockFolderParentsForTesting(nullptr, nullptr); }
  } restore;
  ScopedEnv cache("XDG_CACHE_HOME", (dir / "cache").string());
  HANDLE marker = CreateMutexA(nullptr, FALSE, "hzd");
  ASSERT_NE(marker, nullptr);
  ASSERT_EQ(GetLastError(), ERROR_SUCCESS);
  const fs::path leakyFile = dir.Path() / "opened-without-cloexec";
  os_test::WriteFile(leakyFile, "");
  const int leaky = open(leakyFile.c_str(), O_RDONLY);
  ASSERT_GE(leaky, 0);

  // Records its process id, then stays alive with the descriptors it was given.
  os_test::WriteFile(work() / "stay",
                     "#!/bin/sh\n"
                     "echo $$ >\"$VARNELO_CLIENT_RECORD.partial\"\n"
                     "mv \"$VARNELO_CLIENT_RECORD.partial\" \"$VARNELO_CLIENT_RECORD\"\n"
                     "exec sleep 60\n",
                     os_test::ExecutablePermissions);
  ASSERT_GT(Run((work() / "stay").c_str(), work().c_str()), 32);
  close(leaky);
  const auto record = Record();
  ASSERT_EQ(record.size(), 1u);
  KillOnExit program{std::stoi(record[0])};

  const pid_t waited = waitpid(program.pid, nullptr, WNOHANG);
  const int waitError = errno;
  EXPECT_EQ(waited, -1);
  EXPECT_EQ(waitError, ECHILD) << "the program is our child";
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child of ours was left behind";
  EXPECT_NE(getsid(program.pid), getsid(0));

  for (const auto& entry : fs::directory_iterator("/proc/" + record[0] + "/fd")) {
    std::error_code error;
    const fs::path target = fs::read_symlink(entry.path(), error);
    EXPECT_NE(target.extension(), ".lock") << "the program holds our marker: " << target;
    EXPECT_NE(target, leakyFile) << "the program inherited one of our descriptors";
  }

  EXPECT_TRUE(CloseHandle(marker));
  HANDLE again = CreateMutexA(nullptr, FALSE, "hzd");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << "the started program kept the marker";
  EXPECT_TRUE(CloseHandle(again));
}

} // namespace
