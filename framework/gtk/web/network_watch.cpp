/*
 * Passes GIO's "network-changed" signal on to a callback, but only when the signal says the
 * network is available. WatchNetwork hands out an object that stays connected from its
 * construction to its destruction. NetworkAvailable asks the same process-wide monitor once,
 * without a subscription.
 */
#include "network_watch.h"

#include <gio/gio.h>

namespace vcl::gtk {
namespace {

class MonitorWatch final : public backend::NetworkWatch {
public:
  explicit MonitorWatch(std::function<void()> networkReturned)
      : networkReturned_(std::move(networkReturned)), monitor_(g_network_monitor_get_default()) {
    handler_ =
        g_signal_connect(monitor_, "network-changed", G_CALLBACK(&MonitorWatch::OnChanged), this);
  }
  // The monitor outlives this object, so without the disconnect a later signal would reach
  // OnChanged with a dangling pointer.
  ~MonitorWatch() override { g_signal_handler_disconnect(monitor_, handler_); }
  MonitorWatch(const MonitorWatch&) = delete;
  MonitorWatch& operator=(const MonitorWatch&) = delete;

private:
  static void OnChanged(GNetworkMonitor*, gboolean available, gpointer self) {
    if (available) {
      Application->Guard(static_cast<MonitorWatch*>(self)->networkReturned_);
    }
  }

  std::function<void()> networkReturned_;
  GNetworkMonitor* monitor_; // GIO's own, for the life of the process
  gulong handler_ = 0;
};

} // namespace

std::unique_ptr<backend::NetworkWatch> WatchNetwork(std::function<void()> networkReturned) {
  return std::make_unique<MonitorWatch>(std::move(networkReturned));
}

bool NetworkAvailable() {
  return g_network_monitor_get_network_available(g_network_monitor_get_default()) != FALSE;
}

} // namespace vcl::gtk
