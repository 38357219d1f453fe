#include "desktop_opener.h"
#include "link_rules.h"
#include "model/mail_address.h"
#include "vcl/os/file_modes.h"

#include <glib.h>

#include <sys/stat.h>
#include <unistd.h>

namespace vcl::gtk {
namespace {

// In the started program, before it runs: away from our session, so that
// ending ours (a terminal closed) does not end the browser it started; and
// with the user's umask, not the one that keeps our own files private.
void LeaveOurSession(gpointer userMask) {
  setsid();
  umask(static_cast<mode_t>(GPOINTER_TO_UINT(userMask)));
}

} // namespace

bool OpenOnDesktop(const std::string& address, std::string& reason) {
  char program[] = "xdg-open";
  // A page's mail link names no file of the user's for the mail program to attach.
  std::string argument = SchemeOf(address) == "mailto" ? WithoutAttachments(address) : address;
  char* argv[] = {program, argument.data(), nullptr};
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib starts it through a child of its
  // own that ends at once: ours never waits for it, and no zombie stays.
  GError* error = nullptr;
  if (g_spawn_async(nullptr, argv, nullptr,
                    GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDIN_FROM_DEV_NULL),
                    &LeaveOurSession, GUINT_TO_POINTER(os::UserFileModeMask()), nullptr, &error)) {
    return true;
  }
  reason = error != nullptr ? error->message : "";
  g_clear_error(&error);
  return false;
}

} // namespace vcl::gtk
