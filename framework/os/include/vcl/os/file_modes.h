// The modes of the files the program makes. Its own files (site data,
// caches, the instance lock) are for the user alone; what it makes for the
// user (settings, downloads) and every program it starts get the user's own
// umask, as if the program had never changed it.
#pragma once

#include <sys/types.h>

namespace vcl::os {

// Remembers the user's umask, then sets 077 for the whole process and for
// the processes that inherit it (the web engine's). Call once, early, before
// other threads make files.
void KeepNewFilesPrivate();

// The umask the user started the program with.
mode_t UserFileModeMask();

// Gives `fd`, a file just made in `folder` for the user, the mode the user's
// umask gives a new file (0666 less it). Nothing changes where the umask was
// never changed, or where the folder's default ACL decides the modes.
void GiveUserFileMode(int fd, const char* folder);

} // namespace vcl::os
