// Detached start by double fork: the intermediate child starts a new session,
// forks the program and exits at once, so the program is adopted by init (or
// the nearest subreaper) and never becomes our zombie. A close-on-exec pipe
// tells the parent whether exec succeeded: it reaches end of file when the
// program starts, and carries the errno when a step fails.
#include "detached_process.h"

#include "unique_fd.h"
#include "vcl/os/file_modes.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vcl::os {
namespace {

struct Report {
  SpawnFailure::Step step;
  int error;
};

// Only async-signal-safe calls from here until exec: the parent may have
// other threads, whose locks a forked child inherits held.
[[noreturn]] void Fail(int pipe, SpawnFailure::Step step, int error) {
  const Report report{step, error};
  [[maybe_unused]] const ssize_t written = write(pipe, &report, sizeof report);
  _exit(127);
}

// Every descriptor above the standard streams closes when the program starts,
// whoever opened it (toolkits do not always ask for close-on-exec).
void CloseOtherDescriptorsOnExec() {
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
    return;
  rlimit limit{};
  int highest = 65536;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    highest = static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
  for (int fd = 3; fd < highest; ++fd) {
    const int flags = fcntl(fd, F_GETFD);
    if (flags >= 0 && !(flags & FD_CLOEXEC))
      fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
}

// Ignored signals and the blocked set survive exec; the program gets defaults.
void ResetSignals() {
  struct sigaction defaults {};
  defaults.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signal != SIGKILL && signal != SIGSTOP)
      sigaction(signal, &defaults, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

[[noreturn]] void RunIntermediateChild(int pipe, const char* directory, const char* program,
                                       char* const* argv, mode_t userMask) {
  if (setsid() < 0)
    Fail(pipe, SpawnFailure::Step::Resources, errno);
  const pid_t programPid = fork();
  if (programPid < 0)
    Fail(pipe, SpawnFailure::Step::Resources, errno);
  if (programPid > 0)
    _exit(0);

  ResetSignals();
  CloseOtherDescriptorsOnExec();
  umask(userMask); // the user's, not the one that keeps our own files private
  if (directory && chdir(directory) != 0)
    Fail(pipe, SpawnFailure::Step::WorkingDirectory, errno);
  execv(program, argv);
  Fail(pipe, SpawnFailure::Step::Execute, errno);
}

} // namespace

std::optional<SpawnFailure> SpawnDetached(const DetachedCommand& command) {
  // Everything the children need is prepared here: they must not allocate.
  std::vector<char*> argv;
  for (const std::string& argument : command.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const char* directory =
      command.workingDirectory.empty() ? nullptr : command.workingDirectory.c_str();
  const mode_t userMask = UserFileModeMask();

  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0)
    return SpawnFailure{SpawnFailure::Step::Resources, errno};
  UniqueFd readEnd(ends[0]);
  UniqueFd writeEnd(ends[1]);

  const pid_t child = fork();
  if (child < 0)
    return SpawnFailure{SpawnFailure::Step::Resources, errno};
  if (child == 0)
    RunIntermediateChild(writeEnd.Get(), directory, command.program.c_str(), argv.data(), userMask);

  writeEnd.Reset();
  int status = 0;
  pid_t waited;
  while ((waited = waitpid(child, &status, 0)) < 0 && errno == EINTR) {
  }
  // Without a status (SIGCHLD ignored: the child reaped itself) the pipe alone decides.
  const bool intermediateFailed =
      waited == child && !(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  Report report{};
  std::size_t received = 0;
  while (received < sizeof report) {
    const ssize_t n =
        read(readEnd.Get(), reinterpret_cast<char*>(&report) + received, sizeof report - received);
    if (n > 0)
      received += static_cast<std::size_t>(n);
    else if (n == 0 || errno != EINTR)
      break;
  }
  if (received == sizeof report)
    return SpawnFailure{report.step, report.error};
  if (intermediateFailed)
    return SpawnFailure{SpawnFailure::Step::Resources, ECHILD};
  return std::nullopt;
}

} // namespace vcl::os
