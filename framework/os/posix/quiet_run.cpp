#include "vcl/os/quiet_run.h"

#include "unique_fd.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vcl::os {
namespace {

// The file actions, released whatever happens.
class SpawnActions {
public:
  SpawnActions() { posix_spawn_file_actions_init(&actions_); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions_); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  posix_spawn_file_actions_t* Get() { return &actions_; }

private:
  posix_spawn_file_actions_t actions_{};
};

std::string ReadToEnd(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      text.append(buffer, static_cast<size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      return text;
    }
  }
}

} // namespace

QuietRun RunQuietly(const std::vector<std::string>& argv) {
  QuietRun run;
  if (argv.empty()) {
    run.Failure = "no program given";
    return run;
  }
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) {
    run.Failure = std::strerror(errno);
    return run;
  }
  UniqueFd readEnd(ends[0]);
  UniqueFd writeEnd(ends[1]);

  SpawnActions actions;
  posix_spawn_file_actions_addopen(actions.Get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(actions.Get(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(actions.Get(), writeEnd.Get(), STDERR_FILENO);
  // Whoever opened them, and with whatever flags (toolkits do not always ask
  // for close-on-exec), the caller's descriptors stay with the caller.
  posix_spawn_file_actions_addclosefrom_np(actions.Get(), STDERR_FILENO + 1);

  std::vector<char*> arguments;
  for (const std::string& argument : argv) {
    arguments.push_back(const_cast<char*>(argument.c_str()));
  }
  arguments.push_back(nullptr);
  pid_t pid = 0;
  if (int error =
          posix_spawn(&pid, arguments[0], actions.Get(), nullptr, arguments.data(), environ);
      error != 0) {
    run.Failure = std::strerror(error);
    return run;
  }
  run.Started = true;
  writeEnd.Reset(); // the end of file comes when the program's copy closes
  run.Errors = ReadToEnd(readEnd.Get());

  int status = 0;
  pid_t waited = 0;
  do {
    waited = waitpid(pid, &status, 0);
  } while (waited < 0 && errno == EINTR);
  if (waited < 0) {
    run.Failure = std::strerror(errno);
  } else if (WIFEXITED(status)) {
    run.ExitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    run.Signal = WTERMSIG(status);
  }
  return run;
}

} // namespace vcl::os
