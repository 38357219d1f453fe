// Where the single-instance marker (CreateMutexA on this system) keeps its
// lock files, for tests.
#pragma once

namespace vcl::os {

// Lock files live in $XDG_RUNTIME_DIR when that is a safe directory of ours,
// else in "<parent>/varnelo-<uid>", created private (mode 0700), else in
// $XDG_CACHE_HOME/varnelo. The parent is /tmp; a test can point it elsewhere
// (nullptr restores /tmp).
void SetPrivateDirectoryParentForTesting(const char* parent);

} // namespace vcl::os
