#include "timers.h"
#include "vcl/forms.h"

#include <glib.h>

#include <algorithm>
#include <unordered_map>

namespace vcl::gtk {
namespace {

// Timers that have not fired yet, by their GLib source id.
std::unordered_map<guint, std::function<void()>>& Pending() {
  static std::unordered_map<guint, std::function<void()>> pending;
  return pending;
}

gboolean Fire(gpointer data) {
  guint id = *static_cast<guint*>(data);
  auto entry = Pending().extract(id);
  if (!entry.empty()) {
    Application->Guard(entry.mapped());
  }
  return G_SOURCE_REMOVE;
}

} // namespace

unsigned StartTimer(int milliseconds, std::function<void()> callback) {
  auto* id = new guint(0);
  *id = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(std::max(milliseconds, 0)), &Fire,
                           id, [](gpointer data) { delete static_cast<guint*>(data); });
  Pending()[*id] = std::move(callback);
  return *id;
}

void StopTimer(unsigned timer) {
  if (Pending().erase(timer) != 0) {
    g_source_remove(timer);
  }
}

} // namespace vcl::gtk
