// Runs a helper program to its end and keeps what it wrote to standard error:
// for the checks a backend makes of the system (can the web engine's sandbox
// start here?). POSIX only.
//
// The program is started as posix_spawn does, sharing the caller's memory
// until it runs: no copy of a large process's page tables, which a fork
// makes while the caller's other threads wait for its memory map. It gets
// /dev/null for input and output and none of the caller's other descriptors.
#pragma once

#include <string>
#include <vector>

#ifndef _WIN32

namespace vcl::os {

struct QuietRun {
  bool Started = false; // false: Failure says why it could not start
  int ExitCode = -1;    // when it exited by itself; else -1
  int Signal = 0;       // the signal that ended it, if one did
  std::string Errors;   // what it wrote to standard error
  std::string Failure;  // why it could not start or be waited for

  bool Succeeded() const { return Started && ExitCode == 0; }
};

// `argv[0]` is the program's path (no search in PATH).
QuietRun RunQuietly(const std::vector<std::string>& argv);

} // namespace vcl::os

#endif
