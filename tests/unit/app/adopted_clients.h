// Counting the clients the launcher starts. The launcher detaches each client
// by a double fork, so it would end up a child of init; while one of these
// lives, the test process adopts such orphans instead (it is their child
// subreaper), and so can wait for every started client to end and count them.
#pragma once

#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <stdexcept>

class AdoptedClients {
public:
  AdoptedClients() {
    if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) {
      throw std::runtime_error("cannot adopt the started clients");
    }
  }
  ~AdoptedClients() {
    WaitForAll();
    prctl(PR_SET_CHILD_SUBREAPER, 0);
  }
  AdoptedClients(const AdoptedClients&) = delete;
  AdoptedClients& operator=(const AdoptedClients&) = delete;

  // Waits until every adopted client has ended; returns how many there were
  // (since the last call).
  int WaitForAll() {
    int ended = 0;
    for (;;) {
      int status = 0;
      if (waitpid(-1, &status, 0) > 0) {
        ++ended;
      } else if (errno != EINTR) {
        return ended; // ECHILD: none left
      }
    }
  }
};
