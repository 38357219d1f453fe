// The single-instance marker: CreateMutexA as a file lock, across real processes.
#include "os_test_support.h"
#include "vcl/os/errors.h"
#include "vcl/os/kernel_shell.h"
#include "vcl/os/single_instance.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

using os_test::ScopedEnv;
using os_test::TempDir;
namespace fs = std::filesystem;

// The marker's lock files go to folders of this test: the user's session
// folder under a runtime parent of its own, the folder made in a temporary
// parent of its own, and the cache folder. The copies run on display ":5".
class SingleInstance : public ::testing::Test {
protected:
  SingleInstance()
      : display_("DISPLAY", ":5"), wayland_("WAYLAND_DISPLAY", nullptr),
        runtime_("XDG_RUNTIME_DIR", nullptr), cache_("XDG_CACHE_HOME", cacheHome.Path().string()) {
    fs::create_directory(SessionDir());
    fs::permissions(SessionDir(), fs::perms::owner_all, fs::perm_options::replace);
    vcl::os::SetLockFolderParentsForTesting(runtimeParent.Path().c_str(),
                                            fallbackParent.Path().c_str());
  }
  ~SingleInstance() override { vcl::os::SetLockFolderParentsForTesting(nullptr, nullptr); }

  // The user's session folder, which the system makes (/run/user/<uid>).
  fs::path SessionDir(uid_t user = geteuid()) const {
    return runtimeParent.Path() / std::to_string(user);
  }
  // The private folder the first copy makes in the temporary parent.
  fs::path FallbackDir() const {
    return fallbackParent.Path() / ("varnelo-" + std::to_string(geteuid()));
  }

  static constexpr char LockFileName[] = "hzd@%3A5.lock";

  // The lock file's name in the cache folder: it names the machine too, as a
  // home folder may be shared between machines.
  static std::string CacheLockFileName() {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    return std::string("hzd@%3A5@") + host + ".lock";
  }
  std::vector<std::string> CacheLockFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(cacheHome.Path() / "varnelo"))
      names.push_back(entry.path().filename().string());
    return names;
  }

  TempDir runtimeParent;
  TempDir fallbackParent;
  TempDir cacheHome;

private:
  ScopedEnv display_;
  ScopedEnv wayland_;
  ScopedEnv runtime_;
  ScopedEnv cache_;
};

// The session a copy's lock file names: one X display however it is written.
TEST(LockRule, DisplaySessionIsTheDisplayWithoutItsScreen) {
  const struct {
    const char* display;
    const char* wayland;
    const char* session;
  } cases[] = {
      {":0", nullptr, ":0"},
      {":0.0", nullptr, ":0"},
      {":0.1", nullptr, ":0"},
      {"unix:0", nullptr, ":0"},
      {"unix:0.0", nullptr, ":0"},
      {"host/unix:0", nullptr, ":0"},
      {":00", nullptr, ":0"},
      {":10", nullptr, ":10"},
      {"localhost:10.0", nullptr, "localhost:10"}, // a remote login's forwarded display
      {"remote:1", nullptr, "remote:1"},
      {"[::1]:2", nullptr, "[::1]:2"},
      {"decnet::0", nullptr, "decnet::0"},
      {"odd", nullptr, "odd"},
      {":x", nullptr, ":x"},
      {":0", "wayland-0", ":0"}, // a Wayland desktop gives both
      {"", "wayland-0", "wayland/wayland-0"},
      {nullptr, "wayland-1", "wayland/wayland-1"},
      {nullptr, "/run/user/1000/w", "wayland//run/user/1000/w"},
      {nullptr, nullptr, ""},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.display ? c.display : "(unset)") + " / " +
                 (c.wayland ? c.wayland : "(unset)"));
    EXPECT_EQ(vcl::os::DisplaySession(c.display, c.wayland), c.session);
  }
}

// The places follow from the user id, the session and the machine alone.
TEST(LockRule, PlacesFollowFromTheUserTheSessionAndTheMachine) {
  using Kind = vcl::os::LockPlace::Kind;
  const vcl::os::LockFolderParents parents{"/run/user", "/tmp"};
  const struct {
    const char* name;
    uid_t user;
    const char* mutex;
    const char* session;
    const char* cacheHome;
    std::vector<std::tuple<Kind, std::string, std::string>> places;
  } cases[] = {
      {"a display",
       1000,
       "hzd",
       ":0",
       "/home/u/.cache",
       {{Kind::Runtime, "/run/user/1000", "hzd@%3A0.lock"},
        {Kind::Temporary, "/tmp/varnelo-1000", "hzd@%3A0.lock"},
        {Kind::Cache, "/home/u/.cache/varnelo", "hzd@%3A0@box.lock"}}},
      {"no display",
       0,
       "hzd",
       "",
       "/root/.cache",
       {{Kind::Runtime, "/run/user/0", "hzd@.lock"},
        {Kind::Temporary, "/tmp/varnelo-0", "hzd@.lock"},
        {Kind::Cache, "/root/.cache/varnelo", "hzd@@box.lock"}}},
      {"no cache folder",
       7,
       "hzd",
       "wayland/wayland-0",
       "",
       {{Kind::Runtime, "/run/user/7", "hzd@wayland%2Fwayland-0.lock"},
        {Kind::Temporary, "/tmp/varnelo-7", "hzd@wayland%2Fwayland-0.lock"}}},
      {"parts that could name a path or meet",
       1000,
       "a@b/..",
       "h@s:1",
       "/c",
       {{Kind::Runtime, "/run/user/1000", "a%40b%2F..@h%40s%3A1.lock"},
        {Kind::Temporary, "/tmp/varnelo-1000", "a%40b%2F..@h%40s%3A1.lock"},
        {Kind::Cache, "/c/varnelo", "a%40b%2F..@h%40s%3A1@box.lock"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::tuple<Kind, std::string, std::string>> places;
    for (const auto& place :
         vcl::os::LockPlaces(parents, c.cacheHome, c.user, c.mutex, c.session, "box"))
      places.emplace_back(place.kind, place.folder, place.fileName);
    EXPECT_EQ(places, c.places);
  }
}

// A copy of the program in a process of its own, run as `user` with the
// environment changed as given (a null value unsets): it creates the marker
// "hzd", says how that went, and holds it until it is ended.
class Copy {
public:
  enum class Outcome { TookTheMarker, FoundItHeld, Failed };
  using Environment = std::vector<std::pair<const char*, const char*>>;

  explicit Copy(uid_t user, const Environment& environment = {}) {
    int report[2];
    if (pipe(report) != 0)
      return;
    pid_ = fork();
    if (pid_ == 0) {
      close(report[0]);
      char outcome = 'f';
      for (const auto& [name, value] : environment)
        value ? setenv(name, value, 1) : unsetenv(name);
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

// Two copies of one user meet whatever their environments say, unless they
// show their windows on different displays.
TEST_F(SingleInstance, CopiesOnOneDisplayMeetWhateverTheirEnvironment) {
  TempDir otherRuntime;
  fs::permissions(otherRuntime.Path(), fs::perms::owner_all, fs::perm_options::replace);
  const std::string session = SessionDir().string();
  const std::string other = otherRuntime.Path().string();
  using Env = Copy::Environment;
  const struct {
    const char* name;
    Env first;
    Env second;
    bool meet;
  } cases[] = {
      {"with XDG_RUNTIME_DIR, then without", {{"XDG_RUNTIME_DIR", session.c_str()}}, {}, true},
      {"without XDG_RUNTIME_DIR, then with", {}, {{"XDG_RUNTIME_DIR", session.c_str()}}, true},
      {"two different XDG_RUNTIME_DIR",
       {{"XDG_RUNTIME_DIR", session.c_str()}},
       {{"XDG_RUNTIME_DIR", other.c_str()}},
       true},
      {":5 and :5.0", {}, {{"DISPLAY", ":5.0"}}, true},
      {":5 and unix:5", {}, {{"DISPLAY", "unix:5"}}, true},
      {"X display with a Wayland one, and without", {{"WAYLAND_DISPLAY", "wayland-0"}}, {}, true},
      {":5 and :6", {}, {{"DISPLAY", ":6"}}, false},
      {":5 and no display", {}, {{"DISPLAY", nullptr}}, false},
      {"two Wayland displays",
       {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", "wayland-0"}},
       {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", "wayland-1"}},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Copy first(geteuid(), c.first);
    ASSERT_EQ(first.outcome(), Copy::Outcome::TookTheMarker) << "the only copy did not start";
    Copy second(geteuid(), c.second);
    EXPECT_EQ(second.outcome(), c.meet ? Copy::Outcome::FoundItHeld : Copy::Outcome::TookTheMarker);
  }
}

// The user's session folder is where it always is, and it comes to be while
// a copy runs (the user logs in after a copy started from a script): the
// copies still meet in the folder in /tmp.
TEST_F(SingleInstance, SessionFolderThatAppearsLaterStillMeetsTheFirstCopy) {
  fs::remove(SessionDir());
  Copy first(geteuid());
  ASSERT_EQ(first.outcome(), Copy::Outcome::TookTheMarker);
  fs::create_directory(SessionDir());
  fs::permissions(SessionDir(), fs::perms::owner_all, fs::perm_options::replace);
  Copy second(geteuid(), {{"XDG_RUNTIME_DIR", SessionDir().c_str()}});
  EXPECT_EQ(second.outcome(), Copy::Outcome::FoundItHeld);
}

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
      {"hzd", "hzd@%3A5.lock"},
      {"Local\\session", "session@%3A5.lock"}, // the caller's session: the only one here
      {"Global\\all", "Global%5Call@%3A5.lock"},
      {"a/b", "a%2Fb@%3A5.lock"},
      {"a%2Fb", "a%252Fb@%3A5.lock"}, // distinct from the one above
      {"../up", "..%2Fup@%3A5.lock"},
      {"\xE5\x90\x8D", "%E5%90%8D@%3A5.lock"},
  };
  for (const auto& c : cases) {
    HANDLE marker = CreateMutexA(nullptr, FALSE, c.mutex);
    ASSERT_NE(marker, nullptr) << c.mutex;
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS) << c.mutex;
    for (const fs::path& folder : {SessionDir(), FallbackDir()})
      EXPECT_TRUE(fs::is_regular_file(folder / c.file)) << c.mutex << " in " << folder;
    EXPECT_TRUE(CloseHandle(marker));
  }
  EXPECT_FALSE(fs::exists(runtimeParent.Path() / "up@%3A5.lock"));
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
  EXPECT_TRUE(fs::is_empty(SessionDir()));
  EXPECT_FALSE(fs::exists(FallbackDir()));
}

TEST_F(SingleInstance, CloseHandleRefusesWhatIsNotAnOpenHandle) {
  EXPECT_FALSE(CloseHandle(nullptr));
  HANDLE marker = CreateMutexA(nullptr, FALSE, "hzd");
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(CloseHandle(marker));
  EXPECT_FALSE(CloseHandle(marker));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// A session folder that is not the user's own and private is passed over,
// never written in; the copies meet in the folder in /tmp.
TEST_F(SingleInstance, SessionFolderNotFitForItIsPassedOver) {
  TempDir elsewhere;
  fs::permissions(elsewhere.Path(), fs::perms::owner_all, fs::perm_options::replace);
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"missing", [](const fs::path&) {}},
      {"a file", [](const fs::path& dir) { os_test::WriteFile(dir, ""); }},
      {"open to all",
       [](const fs::path& dir) {
         fs::create_directory(dir);
         fs::permissions(dir, fs::perms::all, fs::perm_options::replace);
       }},
      {"a symbolic link",
       [&](const fs::path& dir) { fs::create_directory_symlink(elsewhere.Path(), dir); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(SessionDir());
    c.make(SessionDir());
    HANDLE marker = CreateMutexA(nullptr, FALSE, "hzd");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_TRUE(fs::is_regular_file(FallbackDir() / LockFileName));
    Copy second(geteuid(), {{"XDG_RUNTIME_DIR", SessionDir().c_str()}});
    EXPECT_EQ(second.outcome(), Copy::Outcome::FoundItHeld);
    EXPECT_TRUE(CloseHandle(marker));
    EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
    EXPECT_FALSE(fs::exists(SessionDir() / LockFileName));
  }
  EXPECT_EQ(fs::status(FallbackDir()).permissions(), fs::perms::owner_all);
}

// The lock file is the user's alone, also one that an earlier version or
// a wide umask left open to others.
TEST_F(SingleInstance, LockFilesAreForTheUserAlone) {
  fs::create_directory(FallbackDir());
  fs::permissions(FallbackDir(), fs::perms::owner_all, fs::perm_options::replace);
  os_test::WriteFile(FallbackDir() / LockFileName, "", fs::perms::all);
  const mode_t userMask = umask(0);
  HANDLE marker = CreateMutexA(nullptr, FALSE, "hzd");
  umask(userMask);
  ASSERT_NE(marker, nullptr);
  for (const fs::path& file : {SessionDir() / LockFileName, FallbackDir() / LockFileName,
                               cacheHome.Path() / "varnelo" / CacheLockFileName()}) {
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write)
        << file;
  }
  EXPECT_TRUE(CloseHandle(marker));
}

// Another user cannot take the lock away by making the private folder in /tmp
// first: such a folder is passed over for one in the user's cache folder, and
// nothing is ever made through it.
TEST_F(SingleInstance, UnsafeTemporaryFolderIsPassedOverForTheCacheFolder) {
  TempDir elsewhere;
  fs::remove(SessionDir()); // no session folder to meet in either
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
  fs::remove(SessionDir());
  vcl::os::SetLockFolderParentsForTesting(runtimeParent.Path().c_str(),
                                          (fallbackParent / "missing").c_str());
  os_test::WriteFile(cacheHome.Path() / "varnelo", "a file where the folder would be");
  EXPECT_EQ(CreateMutexA(nullptr, FALSE, "hzd"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
}

// Places where the lock cannot be made, as a user meets them. Run as root,
// the copies run as another user (for whom permissions count), whose the
// session and cache folders are; as anyone else, as that user.
class SingleInstanceAsUser : public SingleInstance {
protected:
  SingleInstanceAsUser() {
    fs::permissions(runtimeParent.Path(),
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                        fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
    MakeSessionFolder();
    Give(cacheHome.Path());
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

  void MakeSessionFolder() const {
    fs::create_directory(UserSession());
    fs::permissions(UserSession(), fs::perms::owner_all, fs::perm_options::replace);
    Give(UserSession());
  }
  fs::path UserSession() const { return SessionDir(user); }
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
    if (fs::exists(UserSession()))
      fs::permissions(UserSession(), fs::perms::owner_all, fs::perm_options::replace);
    for (const fs::path& folder : {runtimeParent.Path(), fallbackParent.Path(), cacheHome.Path()})
      for (const auto& entry : fs::directory_iterator(folder))
        fs::remove_all(entry.path());
    MakeSessionFolder();
  }

  static constexpr uid_t Nobody = 65534;
  static constexpr uid_t SomeoneElse = 65533;
  const uid_t user = geteuid() == 0 ? Nobody : geteuid();
};

TEST_F(SingleInstanceAsUser, ASecondCopyIsRefusedWhereverTheLockHadToGo) {
  const auto madeByAnotherUser = [this](fs::perms permissions) {
    fs::remove(UserSession()); // the cache folder is then the only place left
    fs::create_directory(TemporaryFolder());
    fs::permissions(TemporaryFolder(), permissions, fs::perm_options::replace);
    Give(TemporaryFolder(), SomeoneElse);
  };
  const fs::path inTemporaryFolder = TemporaryFolder() / LockFileName;
  const fs::path inCacheFolder = cacheHome.Path() / "varnelo" / CacheLockFileName();
  const fs::path inSession = UserSession() / LockFileName;
  const struct {
    const char* name;
    bool needsRoot; // to give a folder to another user
    std::function<void()> prepare;
    fs::path lockFile; // where the lock goes instead
  } cases[] = {
      {"session folder read-only (0500)", false,
       [&] {
         fs::permissions(UserSession(), fs::perms::owner_read | fs::perms::owner_exec,
                         fs::perm_options::replace);
       },
       inTemporaryFolder},
      {"a folder where the lock file would be", false,
       [&] {
         fs::create_directory(inSession);
         Give(inSession);
       },
       inTemporaryFolder},
      {"a lock file of mode 000", false,
       [&] {
         os_test::WriteFile(inSession, "", fs::perms::none);
         Give(inSession);
       },
       inTemporaryFolder},
      {"the folder in /tmp made first by another user, private", true,
       [&] { madeByAnotherUser(fs::perms::owner_all); }, inCacheFolder},
      {"the folder in /tmp made first by another user, open to all", true,
       [&] { madeByAnotherUser(fs::perms::all); }, inCacheFolder},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsRoot && geteuid() != 0)
      continue;
    c.prepare();
    ExpectOneCopyAtATime(c.lockFile);
    CleanSlate();
  }
}

} // namespace
