// The single-instance marker: CreateMutexA as a file lock, across real processes.
#include "os_test_support.h"
#include "vcl/os/errors.h"
#include "vcl/os/single_instance.h"
#include "vcl/winapi.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using os_test::ScopedEnv;
using os_test::TempDir;
namespace fs = std::filesystem;

// The marker's lock files go to a private runtime folder of this test.
class SingleInstance : public ::testing::Test {
protected:
  SingleInstance() : runtime_("XDG_RUNTIME_DIR", runtimeDir.Path().string()) {
    fs::permissions(runtimeDir.Path(), fs::perms::owner_all, fs::perm_options::replace);
    vcl::os::SetPrivateDirectoryParentForTesting(fallbackParent.Path().c_str());
  }
  ~SingleInstance() override { vcl::os::SetPrivateDirectoryParentForTesting(nullptr); }

  // The private folder used when $XDG_RUNTIME_DIR is not fit for it.
  fs::path FallbackDir() const {
    return fallbackParent.Path() / ("varnelo-" + std::to_string(geteuid()));
  }

  TempDir runtimeDir;
  TempDir fallbackParent;

private:
  ScopedEnv runtime_;
};

TEST_F(SingleInstance, SecondCreatorInTheSameProcessSeesItExists) {
  HANDLE first = CreateMutexA(nullptr, FALSE, "hzd");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

  HANDLE second = CreateMutexA(nullptr, FALSE, "hzd");
  ASSERT_NE(second, nullptr); // like Windows: a handle to the existing mutex
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);

  EXPECT_TRUE(CloseHandle(second));
  EXPECT_TRUE(CloseHandle(first));
  HANDLE again = CreateMutexA(nullptr, FALSE, "hzd");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(CloseHandle(again));
}

TEST_F(SingleInstance, HeldByAnotherProcessUntilItIsKilled) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    HANDLE marker = CreateMutexA(nullptr, FALSE, "hzd");
    const char state = marker && GetLastError() == ERROR_SUCCESS ? 'y' : 'n';
    [[maybe_unused]] auto written = write(ready[1], &state, 1);
    for (;;)
      pause();
  }
  close(ready[1]);
  char state = 0;
  ASSERT_EQ(read(ready[0], &state, 1), 1);
  close(ready[0]);
  ASSERT_EQ(state, 'y') << "the child could not take the marker";

  HANDLE seen = CreateMutexA(nullptr, FALSE, "hzd");
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_TRUE(CloseHandle(seen));

  ASSERT_EQ(kill(child, SIGKILL), 0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);

  HANDLE mine = CreateMutexA(nullptr, FALSE, "hzd");
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(CloseHandle(mine));
}

TEST_F(SingleInstance, LockFileIsNamedSafelyForTheMutex) {
  const struct {
    const char* mutex;
    const char* file;
  } cases[] = {
      {"hzd", "hzd.lock"},
      {"Local\\session", "session.lock"}, // the caller's session: the only one here
      {"Global\\all", "Global%5Call.lock"},
      {"a/b", "a%2Fb.lock"},
      {"a%2Fb", "a%252Fb.lock"}, // distinct from the one above
      {"../up", "..%2Fup.lock"},
      {"\xE5\x90\x8D", "%E5%90%8D.lock"},
  };
  for (const auto& c : cases) {
    HANDLE marker = CreateMutexA(nullptr, FALSE, c.mutex);
    ASSERT_NE(marker, nullptr) << c.mutex;
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << c.mutex;
    EXPECT_TRUE(fs::is_regular_file(runtimeDir.Path() / c.file)) << c.mutex;
    EXPECT_TRUE(CloseHandle(marker));
  }
  EXPECT_FALSE(fs::exists(runtimeDir.Path().parent_path() / "up.lock"));
}

TEST_F(SingleInstance, NameTooLongForAFileIsAnError) {
  HANDLE marker = CreateMutexA(nullptr, FALSE, std::string(300, 'n').c_str());
  EXPECT_EQ(marker, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE);
}

TEST_F(SingleInstance, UnnamedMutexIsPrivateToItsCreator) {
  for (const char* name : {static_cast<const char*>(nullptr), ""}) {
    HANDLE first = CreateMutexA(nullptr, FALSE, name);
    HANDLE second = CreateMutexA(nullptr, FALSE, name);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(CloseHandle(first));
    EXPECT_TRUE(CloseHandle(second));
  }
  EXPECT_TRUE(fs::is_empty(runtimeDir.Path()));
}

TEST_F(SingleInstance, CloseHandleRefusesWhatIsNotAnOpenHandle) {
  EXPECT_FALSE(CloseHandle(nullptr));
  HANDLE marker = CreateMutexA(nullptr, FALSE, "hzd");
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(CloseHandle(marker));
  EXPECT_FALSE(CloseHandle(marker));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(SingleInstance, RuntimeFolderNotFitForItFallsBackToPrivateFolder) {
  os_test::WriteFile(runtimeDir.Path() / "a-file", "");
  fs::create_directory(runtimeDir.Path() / "shared");
  fs::permissions(runtimeDir.Path() / "shared", fs::perms::all, fs::perm_options::replace);
  const std::string cases[] = {"", "relative/dir", runtimeDir / "missing", runtimeDir / "a-file",
                               runtimeDir / "shared"};
  for (const std::string& runtime : cases) {
    ScopedEnv variable("XDG_RUNTIME_DIR", runtime.empty() ? nullptr : runtime.c_str());
    HANDLE marker = CreateMutexA(nullptr, FALSE, "hzd");
    ASSERT_NE(marker, nullptr) << runtime;
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << runtime;
    EXPECT_TRUE(fs::is_regular_file(FallbackDir() / "hzd.lock")) << runtime;
    EXPECT_TRUE(CloseHandle(marker));
  }
  EXPECT_EQ(fs::status(FallbackDir()).permissions(), fs::perms::owner_all);
  EXPECT_FALSE(fs::exists(runtimeDir.Path() / "shared/hzd.lock"));
}

TEST_F(SingleInstance, UnsafePrivateFolderIsRefused) {
  TempDir elsewhere;
  ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
  const struct {
    const char* name;
    void (*make)(const fs::path& dir, const fs::path& elsewhere);
  } cases[] = {
      {"symbolic link", [](const fs::path& dir,
                           const fs::path& other) { fs::create_directory_symlink(other, dir); }},
      {"world-writable",
       [](const fs::path& dir, const fs::path&) {
         fs::create_directory(dir);
         fs::permissions(dir, fs::perms::all, fs::perm_options::replace);
       }},
      {"group-writable",
       [](const fs::path& dir, const fs::path&) {
         fs::create_directory(dir);
         fs::permissions(dir, fs::perms::owner_all | fs::perms::group_write,
                         fs::perm_options::replace);
       }},
      {"a file", [](const fs::path& dir, const fs::path&) { os_test::WriteFile(dir, ""); }},
  };
  for (const auto& c : cases) {
    c.make(FallbackDir(), elsewhere.Path());
    EXPECT_EQ(CreateMutexA(nullptr, FALSE, "hzd"), nullptr) << c.name;
    EXPECT_NE(GetLastError(), ERROR_SUCCESS) << c.name;
    EXPECT_TRUE(fs::is_empty(elsewhere.Path())) << c.name;
    fs::remove_all(FallbackDir());
  }
}

TEST_F(SingleInstance, PrivateFolderOwnedBySomeoneElseIsRefused) {
  if (geteuid() != 0)
    GTEST_SKIP() << "only root can give a folder to another user";
  ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
  fs::create_directory(FallbackDir());
  fs::permissions(FallbackDir(), fs::perms::owner_all, fs::perm_options::replace);
  ASSERT_EQ(chown(FallbackDir().c_str(), 65534, 65534), 0);
  EXPECT_EQ(CreateMutexA(nullptr, FALSE, "hzd"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(SingleInstance, PrivateFolderThatCannotBeMadeIsAnError) {
  ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
  vcl::os::SetPrivateDirectoryParentForTesting((fallbackParent / "missing").c_str());
  EXPECT_EQ(CreateMutexA(nullptr, FALSE, "hzd"), nullptr);
  EXPECT_NE(GetLastError(), ERROR_SUCCESS);
}

} // namespace
