// Starting the program: one copy per session, and the last line of defence.
#include "app_fixture.h"
#include "teardown_probe.h"
#include "vcl/os/single_instance.h"

#include <optional>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vcl;

namespace {

class Startup : public AppTest {};

TEST_F(Startup, ASecondCopySaysSoInABoxAndEndsWithoutAWindow) {
  HANDLE firstCopy = CreateMutexA(nullptr, FALSE, "hzd");
  ASSERT_EQ(GetLastError(), ERROR_SUCCESS);

  EXPECT_EQ(VarneloMain(), 0);

  ASSERT_EQ(world.MessageBoxes().size(), 1u);
  EXPECT_EQ(world.MessageBoxes()[0].Caption, L"Varnelo");
  EXPECT_EQ(world.MessageBoxes()[0].Text, L"程序已启动.");
  EXPECT_FALSE(world.MessageBoxes()[0].IsError);
  EXPECT_EQ(Form1, nullptr);
  EXPECT_TRUE(world.FormsShown().empty());
  CloseHandle(firstCopy);
}

TEST_F(Startup, RunsUntilTheCloseButtonAndThenFreesTheMarker) {
  world.Then([&] {
    EXPECT_TRUE(world.Window(Form1).Visible);
    // While it runs, another copy would be refused.
    HANDLE other = CreateMutexA(nullptr, FALSE, "hzd");
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(other);
    world.PressAt(Form1, {946 + 17, 17});
  });

  EXPECT_EQ(VarneloMain(), 0);

  EXPECT_FALSE(world.Stalled());
  EXPECT_EQ(world.FormsShown(), std::vector<String>{L"Form1"});
  EXPECT_TRUE(world.MessageBoxes().empty());
  HANDLE next = CreateMutexA(nullptr, FALSE, "hzd");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  CloseHandle(next);
}

TEST_F(Startup, TheMarkerStaysUntilTheMainWindowIsDestroyed) {
  std::optional<bool> refusedDuringTeardown; // stays empty if it is never destroyed
  world.Then([&] {
    new TeardownProbe(Form1, [&] { refusedDuringTeardown = AnotherCopyWouldBeRefused(); });
    Form1->Close();
  });

  EXPECT_EQ(VarneloMain(), 0);

  EXPECT_EQ(refusedDuringTeardown, std::optional<bool>(true));
  EXPECT_FALSE(AnotherCopyWouldBeRefused());
}

TEST_F(Startup, AMarkerLeftByAKilledCopyDoesNotBlockTheNextStart) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    CreateMutexA(nullptr, FALSE, "hzd");
    char byte = GetLastError() == ERROR_SUCCESS ? 'y' : 'n';
    (void)!write(ready[1], &byte, 1);
    pause();
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  EXPECT_EQ(VarneloMain(), 0); // refused while the child runs
  ASSERT_EQ(world.MessageBoxes().size(), 1u);

  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  world.Then([&] { Form1->Close(); });
  EXPECT_EQ(VarneloMain(), 0);
  EXPECT_EQ(world.FormsShown(), std::vector<String>{L"Form1"});
  close(ready[0]);
  close(ready[1]);
}

// A user is never locked out: with nowhere to keep the marker (no session
// folder, the folder in /tmp open to all, no cache folder) the program runs.
TEST_F(Startup, RunsWhenTheMarkerHasNowhereToGo) {
  std::filesystem::remove(temp_ / "run" / std::to_string(geteuid()));
  const auto shared = temp_ / ("varnelo-" + std::to_string(geteuid()));
  std::filesystem::create_directory(shared);
  std::filesystem::permissions(shared, std::filesystem::perms::all);
  testing_env::WriteFile(temp_ / "cache", "a file where the folder would be");
  testing_env::ScopedEnv cache("XDG_CACHE_HOME", (temp_ / "cache").string());

  world.Then([&] { Form1->Close(); });
  EXPECT_EQ(VarneloMain(), 0);

  EXPECT_EQ(world.FormsShown(), std::vector<String>{L"Form1"});
  EXPECT_TRUE(world.MessageBoxes().empty());
}

TEST_F(Startup, ShowsTheMainWindowInTheStartUpShowState) {
  struct Case {
    int showCommand;
    TWindowState expected;
  } cases[] = {{SW_SHOWMAXIMIZED, TWindowState::wsMaximized},
               {SW_SHOWMINNOACTIVE, TWindowState::wsMinimized},
               {SW_SHOWNORMAL, TWindowState::wsNormal},
               {10 /* SW_SHOWDEFAULT */, TWindowState::wsNormal}};
  for (const Case& c : cases) {
    SCOPED_TRACE("show command " + std::to_string(c.showCommand));
    world.SetStartupShowCommand(c.showCommand);
    std::optional<TWindowState> seen; // stays empty if the window never shows
    world.Then([&] {
      seen = world.Window(Form1).State;
      Form1->Close();
    });
    pid_t child = fork(); // each start is a process of its own
    if (child == 0) {
      VarneloMain();
      _exit(seen == c.expected ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    world.ForgetSteps();
  }
}

TEST_F(Startup, WhatEscapesTheLoopShowsAnEmptyErrorBoxAndStillEndsWithZero) {
  world.Then([&] {
    Form1->Image3->OnClick = [](TObject*) { throw 42; };
    world.Click(Form1->Image3);
  });
  EXPECT_EQ(VarneloMain(), 0);
  ASSERT_EQ(world.MessageBoxes().size(), 1u);
  EXPECT_EQ(world.MessageBoxes()[0].Caption, L"Varnelo");
  EXPECT_EQ(world.MessageBoxes()[0].Text, L"");
  EXPECT_TRUE(world.MessageBoxes()[0].IsError);
  HANDLE next = CreateMutexA(nullptr, FALSE, "hzd");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS); // the marker was closed
  CloseHandle(next);
}

} // namespace
