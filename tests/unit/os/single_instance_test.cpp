// The single-instance marker: CreateMutexA as a file lock, across real processes.
#include "os_test_support.h"
#include "vcl/os/errors.h"
#include "vcl/os/single_instance.h"
#include "vcl/winapi.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using os_test::ScopedEnv;
using os_test::TempDir;
namespace fs = std::filesystem;

// The marker's lock files go to a private runtime folder of this test; the
// folders tried after it are the test's too.
class SingleInstance : public ::testing::Test {
protected:
  SingleInstance()
      : runtime_("XDG_RUNTIME_DIR", runtimeDir.Path().string()),
        cache_("XDG_CACHE_HOME", cacheHome.Path().string()) {
    fs::permissions(runtimeDir.Path(), fs::perms::owner_all, fs::perm_options::replace);
    vcl::os::SetPrivateDirectoryParentForTesting(fallbackParent.Path().c_str());
  }
  ~SingleInstance() override { vcl::os::SetPrivateDirectoryParentForTesting(nullptr); }

  // The private folder used when $XDG_RUNTIME_DIR is not fit for it.
  fs::path FallbackDir() const {
    return fallbackParent.Path() / ("varnelo-" + std::to_string(geteuid()));
  }

  // The lock file's name in the cache folder, the last resort: it names the
  // machine too, as a home folder may be shared between machines.
  static std::string CacheLockFileName() {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return std::string("hzd@") + host + ".lock";
  }
  std::vector<std::string> CacheLockFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(cacheHome.Path() / "varnelo"))
      names.push_back(entry.path().filename().string());
    return names;
  }

  TempDir runtimeDir;
  TempDir fallbackParent;
  TempDir cacheHome;

private:
  ScopedEnv runtime_;
  ScopedEnv cache_;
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

// Another user cannot take the lock away by making the private folder in /tmp
// first: such a folder is passed over for one in the user's cache folder, and
// nothing is ever made through it.
TEST_F(SingleInstance, UnsafeTemporaryFolderIsPassedOverForTheCacheFolder) {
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
    SCOPED_TRACE(c.name);
    c.make(FallbackDir(), elsewhere.Path());
    HANDLE marker = CreateMutexA(nullptr, FALSE, "hzd");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(CacheLockFiles(), std::vector<std::string>{CacheLockFileName()});
    EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
    EXPECT_TRUE(CloseHandle(marker));
    fs::remove_all(FallbackDir());
  }
  EXPECT_EQ(fs::status(cacheHome.Path() / "varnelo").permissions(), fs::perms::owner_all);

  // A cache folder that does not exist yet is made, with its parents.
  fs::create_directory(FallbackDir());
  fs::permissions(FallbackDir(), fs::perms::all);
  ScopedEnv newCache("XDG_CACHE_HOME", (cacheHome / "not/yet").string());
  HANDLE marker = CreateMutexA(nullptr, FALSE, "hzd");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_TRUE(fs::is_regular_file(cacheHome / "not/yet/varnelo" / CacheLockFileName()));
  EXPECT_TRUE(CloseHandle(marker));
}

// With nowhere to keep the lock, the call fails with an error that does not
// say that another copy runs: the program then starts rather than lock its
// user out.
TEST_F(SingleInstance, NoPlaceForTheLockIsAFailureThatSaysNoOtherCopyRuns) {
  ScopedEnv noRuntime("XDG_RUNTIME_DIR", nullptr);
  vcl::os::SetPrivateDirectoryParentForTesting((fallbackParent / "missing").c_str());
  os_test::WriteFile(cacheHome.Path() / "varnelo", "a file where the folder would be");
  EXPECT_EQ(CreateMutexA(nullptr, FALSE, "hzd"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// A copy of the program in a process of its own, run as `user`: it creates
// the marker "hzd", says how that went, and holds it until it is ended.
class Copy {
public:
  enum class Outcome { TookTheMarker, FoundItHeld, Failed };

  explicit Copy(uid_t user) {
    int report[2];
    if (pipe(report) != 0)
      return;
    pid_ = fork();
    if (pid_ == 0) {
      close(report[0]);
      char outcome = 'f';
      if (BecomeUser(user)) {
        HANDLE marker = CreateMutexA(nullptr, FALSE, "hzd");
        const DWORD error = GetLastError();
        outcome = marker == nullptr ? 'f' : error == ERROR_SUCCESS ? 't' : 'h';
      }
      [[maybe_unused]] auto written = write(report[1], &outcome, 1);
      for (;;)
        pause();
    }
    close(report[1]);
    char outcome = 'f';
    if (pid_ > 0 && read(report[0], &outcome, 1) == 1)
      outcome_ = outcome == 't'   ? Outcome::TookTheMarker
                 : outcome == 'h' ? Outcome::FoundItHeld
                                  : Outcome::Failed;
    close(report[0]);
  }
  ~Copy() { End(); }
  Copy(const Copy&) = delete;
  Copy& operator=(const Copy&) = delete;

  Outcome outcome() const { return outcome_; }

  // Ends the copy as a crash would.
  void End() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

private:
  static bool BecomeUser(uid_t user) {
    if (user == geteuid())
      return true;
    return setgroups(0, nullptr) == 0 && setresgid(user, user, user) == 0 &&
           setresuid(user, user, user) == 0;
  }

  pid_t pid_ = -1;
  Outcome outcome_ = Outcome::Failed;
};

// Places where the lock cannot be made, as a user meets them. Run as root,
// the copies run as another user (for whom permissions count), whose the
// runtime and cache folders are; as anyone else, as that user.
class SingleInstanceAsUser : public SingleInstance {
protected:
  SingleInstanceAsUser() {
    for (const fs::path& folder : {runtimeDir.Path(), cacheHome.Path()})
      Give(folder);
    // Like /tmp: anyone can make a folder there, and remove only their own.
    fs::permissions(fallbackParent.Path(), fs::perms::all | fs::perms::sticky_bit,
                    fs::perm_options::replace);
  }

  // Hands `path` to `owner` (what we make is ours already).
  void Give(const fs::path& path, uid_t owner) const {
    if (owner != geteuid()) {
      ASSERT_EQ(lchown(path.c_str(), owner, owner), 0) << path;
    }
  }
  void Give(const fs::path& path) const { Give(path, user); }

  fs::path TemporaryFolder() const {
    return fallbackParent.Path() / ("varnelo-" + std::to_string(user));
  }

  // A copy starts, a second one is refused while it runs, and the next one
  // starts once it has ended.
  void ExpectOneCopyAtATime(const fs::path& lockFile) const {
    Copy first(user);
    ASSERT_EQ(first.outcome(), Copy::Outcome::TookTheMarker) << "the only copy did not start";
    EXPECT_TRUE(fs::is_regular_file(lockFile)) << lockFile;
    Copy second(user);
    EXPECT_EQ(second.outcome(), Copy::Outcome::FoundItHeld) << "a second copy ran";
    second.End();
    first.End();
    Copy next(user);
    EXPECT_EQ(next.outcome(), Copy::Outcome::TookTheMarker) << "the next copy did not start";
  }

  void CleanSlate() const {
    fs::permissions(runtimeDir.Path(), fs::perms::owner_all, fs::perm_options::replace);
    for (const fs::path& folder : {runtimeDir.Path(), fallbackParent.Path(), cacheHome.Path()})
      for (const auto& entry : fs::directory_iterator(folder))
        fs::remove_all(entry.path());
  }

  static constexpr uid_t Nobody = 65534;
  static constexpr uid_t SomeoneElse = 65533;
  const uid_t user = geteuid() == 0 ? Nobody : geteuid();
};

TEST_F(SingleInstanceAsUser, ASecondCopyIsRefusedWhereverTheLockHadToGo) {
  const auto madeByAnotherUser = [this](fs::perms permissions) {
    unsetenv("XDG_RUNTIME_DIR");
    fs::create_directory(TemporaryFolder());
    fs::permissions(TemporaryFolder(), permissions, fs::perm_options::replace);
    Give(TemporaryFolder(), SomeoneElse);
  };
  const fs::path inTemporaryFolder = TemporaryFolder() / "hzd.lock";
  const fs::path inCacheFolder = cacheHome.Path() / "varnelo" / CacheLockFileName();
  const struct {
    const char* name;
    bool needsRoot; // to give a folder to another user
    std::function<void()> prepare;
    fs::path lockFile; // where the lock goes instead
  } cases[] = {
      {"runtime folder read-only (0500)", false,
       [&] {
         fs::permissions(runtimeDir.Path(), fs::perms::owner_read | fs::perms::owner_exec,
                         fs::perm_options::replace);
       },
       inTemporaryFolder},
      {"a folder where the lock file would be", false,
       [&] {
         fs::create_directory(runtimeDir / "hzd.lock");
         Give(runtimeDir / "hzd.lock");
       },
       inTemporaryFolder},
      {"a lock file of mode 000", false,
       [&] {
         os_test::WriteFile(runtimeDir / "hzd.lock", "", fs::perms::none);
         Give(runtimeDir / "hzd.lock");
       },
       inTemporaryFolder},
      {"the folder in /tmp made first by another user, private", true,
       [&] { madeByAnotherUser(fs::perms::owner_all); }, inCacheFolder},
      {"the folder in /tmp made first by another user, open to all", true,
       [&] { madeByAnotherUser(fs::perms::all); }, inCacheFolder},
  };
  const std::string runtime = runtimeDir.Path().string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && geteuid() != 0)
      continue;
    {
      ScopedEnv restoreRuntime("XDG_RUNTIME_DIR", runtime);
      c.prepare();
      ExpectOneCopyAtATime(c.lockFile);
    }
    CleanSlate();
  }
}

} // namespace
