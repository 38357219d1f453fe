// Where the single-instance marker (CreateMutexA on this system) keeps its
// lock files: the rule, and a way for tests to move it.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace vcl::os {

// The desktop session a copy shows its windows in, as the lock file's name
// carries it. The X display ($DISPLAY) without its screen number, so ":0",
// ":0.0", "unix:0" and ":00" are one session ("localhost:0" is another: the
// display a remote login forwards); else the Wayland display
// ("wayland/" and its name); "" for no display at all. An X display comes
// first: a Wayland desktop gives its programs both, and a program started
// with $DISPLAY alone shows its windows on the same desktop.
std::string DisplaySession(const char* x11Display, const char* waylandDisplay);

struct LockFolderParents {
  std::string runtime = "/run/user"; // the session folders, one per user id
  std::string temporary = "/tmp";    // where "varnelo-<uid>" is made
};

struct LockPlace {
  enum class Kind { Runtime, Temporary, Cache };
  Kind kind;
  std::string folder;
  std::string fileName;
};

// Every place a copy locks, in the order it locks them. They follow from the
// user id, the display session and the machine, never from $XDG_RUNTIME_DIR,
// so every copy of one user meets every other in at least one place:
//  1. the user's session folder "<runtime>/<uid>", when it is theirs and
//     private (it is never made);
//  2. "<temporary>/varnelo-<uid>", made private by the first copy;
//  3. "<cacheHome>/varnelo" (none when cacheHome is ""), the only one that
//     no other user can make first; the file's name carries the machine's
//     too, as a home folder may be shared between machines.
// The file's name is "<name>@<session>.lock" (with "@<host>" before
// ".lock" in the cache folder), every part escaped (%XX) to be a plain name.
std::vector<LockPlace> LockPlaces(const LockFolderParents& parents, const std::string& cacheHome,
                                  uid_t user, std::string_view name, std::string_view session,
                                  std::string_view host);

// Tests point the parents elsewhere; nullptr restores the real ones.
void SetLockFolderParentsForTesting(const char* runtime, const char* temporary);

} // namespace vcl::os
