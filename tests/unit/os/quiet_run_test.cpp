// A helper program run to its end: its exit, its standard error, and nothing
// of ours that it could hold on to.
#include "vcl/os/quiet_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

using vcl::os::RunQuietly;

TEST(QuietRun, ReportsHowTheProgramEnded) {
  const struct {
    const char* name;
    std::vector<std::string> argv;
    bool started;
    int exitCode;
    int signal;
    std::string errors;
  } cases[] = {
      {"success", {"/bin/true"}, true, 0, 0, ""},
      {"failure with a message",
       {"/bin/sh", "-c", "echo out; echo 'no namespaces' >&2; exit 3"},
       true,
       3,
       0,
       "no namespaces\n"},
      {"input is empty, not ours",
       {"/bin/sh", "-c", "read line; echo \"[$line]\" >&2; exit 4"},
       true,
       4,
       0,
       "[]\n"},
      {"killed", {"/bin/sh", "-c", "kill -TERM $$"}, true, -1, SIGTERM, ""},
      {"no such program", {"/nonexistent/helper"}, false, -1, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = RunQuietly(c.argv);
    EXPECT_EQ(run.Started, c.started);
    EXPECT_EQ(run.ExitCode, c.exitCode);
    EXPECT_EQ(run.Signal, c.signal);
    EXPECT_EQ(run.Errors, c.errors);
    EXPECT_EQ(run.Succeeded(), c.started && c.exitCode == 0);
    EXPECT_EQ(run.Failure.empty(), c.started) << run.Failure;
  }
}

TEST(QuietRun, TheProgramGetsNoneOfOurDescriptors) {
  // Opened without close-on-exec, as some libraries do.
  const int ours = open("/dev/null", O_RDONLY);
  ASSERT_GE(ours, 3);
  const std::string check = "test -e /proc/$$/fd/" + std::to_string(ours) + " && echo held >&2";
  const auto run = RunQuietly({"/bin/sh", "-c", check + "; exit 0"});
  close(ours);
  EXPECT_TRUE(run.Succeeded()) << run.Failure;
  EXPECT_EQ(run.Errors, "");
}

} // namespace
