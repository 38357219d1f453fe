// The page's process, which may crash, run out of memory or hang, while the
// program must stay up and give the user a way back.
//
// A process that ended unexpectedly is started again only RestartDelay later
// (a process that dies as it starts must not take the program with it: the
// engine has ended the whole program when a fresh process died before it
// had reported its id), by loading the page again by itself, as often as
// crash_reloads.h allows; otherwise the program's page "页面意外停止" takes its
// place, with its button "重新加载".
//
// A page whose process has not answered for HangPatience (after the engine's
// own few seconds) gets a box: wait, or load it again; it goes away by itself
// when the page answers again. F5 and Ctrl+R always load the page again: a
// process that does not answer within ReloadPatience is ended first.
#pragma once

#include "crash_reloads.h"
#include "failed_loads.h"
#include "gobject_ref.h"

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace vcl::gtk {

inline constexpr int RestartDelay = 500;     // milliseconds
inline constexpr int HangPatience = 5'000;   // milliseconds
inline constexpr int ReloadPatience = 3'000; // milliseconds

class PageProcessWatch {
public:
  // `pageAddress`: the page to load again (the one last shown whole, else
  // the one asked for).
  PageProcessWatch(WebKitWebView* view, FailedLoads& loads,
                   std::function<std::string()> pageAddress);
  ~PageProcessWatch();
  PageProcessWatch(const PageProcessWatch&) = delete;
  PageProcessWatch& operator=(const PageProcessWatch&) = delete;

  // F5: loads the page again, ending its process first if it does not answer.
  void Reload();

private:
  static void OnTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);
  static void OnResponsiveChanged(GObject*, GParamSpec*, gpointer self);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void OnProbeAnswered(GObject*, GAsyncResult* result, gpointer self);
  bool Responsive() const;
  void Restart();
  void AskAboutHang();
  void StopTimer(unsigned& timer);

  WebKitWebView* view_;
  FailedLoads& loads_;
  std::function<std::string()> pageAddress_;
  CrashReloads crashReloads_;
  unsigned restart_ = 0;         // a crashed process's page, due
  unsigned hang_ = 0;            // the question about a hung page, due
  unsigned reloadWatch_ = 0;     // F5's process did not answer, due
  GtkWidget* hangBox_ = nullptr; // while the question is asked
  GObjectRef<GCancellable> probe_;
  SignalConnections signals_;
};

} // namespace vcl::gtk
