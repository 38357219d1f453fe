/*
 * Brings a page back after its web process ended unexpectedly or stopped answering. Three one-shot
 * timers carry the work: restart_ loads the page once the old process has gone, hang_ asks the
 * user about a silent one, and reloadWatch_ ends a process that did not answer after a reload. An
 * id of 0 means the timer is not pending, so each callback clears its own id first. A crash, a
 * restart or a page that answers again stops the timers it makes pointless.
 */
#include "page_process_watch.h"
#include "dialogs.h"
#include "link_rules.h"
#include "timers.h"
#include "vcl/forms.h"
#include "webkit_library.h"

#include <utility>

namespace vcl::gtk {
namespace {

constexpr int AskAgainAfterWaiting = 30'000; // milliseconds

std::string DetailOf(WebKitWebProcessTerminationReason reason) {
  return reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
             ? "错误代码：web process exceeded its memory limit"
             : "错误代码：web process crashed";
}

} // namespace

PageProcessWatch::PageProcessWatch(WebKitWebView* view, FailedLoads& loads,
                                   std::function<std::string()> pageAddress)
    : view_(view), loads_(loads), pageAddress_(std::move(pageAddress)) {
  signals_.Connect(view, "web-process-terminated", G_CALLBACK(&PageProcessWatch::OnTerminated),
                   this);
  signals_.Connect(view, "notify::is-web-process-responsive",
                   G_CALLBACK(&PageProcessWatch::OnResponsiveChanged), this);
  signals_.Connect(view, "load-changed", G_CALLBACK(&PageProcessWatch::OnLoadChanged), this);
}

// The timers and the probe hold a plain pointer to this object, so none of them may act on it
// after this.
PageProcessWatch::~PageProcessWatch() {
  StopTimer(restart_);
  StopTimer(hang_);
  StopTimer(reloadWatch_);
  if (probe_) {
    g_cancellable_cancel(probe_.Get());
  }
}

void PageProcessWatch::StopTimer(unsigned& timer) {
  gtk::StopTimer(std::exchange(timer, 0));
}

bool PageProcessWatch::Responsive() const {
  return WebKit().web_view_get_is_web_process_responsive(view_);
}

void PageProcessWatch::OnTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                    gpointer self) {
  auto* me = static_cast<PageProcessWatch*>(self);
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) {
    return; // the program's own doing (Restart)
  }
  me->StopTimer(me->hang_);
  me->StopTimer(me->reloadWatch_);
  if (me->hangBox_ != nullptr) {
    // The process the box asks about is gone, so the box is answered from here.
    gtk_dialog_response(GTK_DIALOG(me->hangBox_), GTK_RESPONSE_NONE);
  }
  // Not at once: the engine is still taking the old process down.
  me->StopTimer(me->restart_);
  me->restart_ = gtk::StartTimer(RestartDelay, [me, detail = DetailOf(reason)] {
    me->restart_ = 0;
    // Fetched when the timer fires, not when the process ended, so it is the address that holds by
    // then.
    std::string address = me->pageAddress_();
    if (address.empty()) {
      return; // nothing was asked for yet
    }
    if (me->crashReloads_.MayReload(CrashReloads::Clock::now())) {
      me->loads_.Load(address);
    } else {
      me->loads_.ShowCrashPage(address, detail);
    }
  });
}

void PageProcessWatch::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* me = static_cast<PageProcessWatch*>(self);
  // The program's own error page also ends in a finished load, but that does not count as the page
  // having come up.
  if (event == WEBKIT_LOAD_FINISHED && !me->loads_.ErrorPageShown()) {
    me->crashReloads_.PageShown();
  }
}

void PageProcessWatch::OnResponsiveChanged(GObject*, GParamSpec*, gpointer self) {
  auto* me = static_cast<PageProcessWatch*>(self);
  if (me->Responsive()) {
    me->StopTimer(me->hang_);
    if (me->hangBox_ != nullptr) {
      gtk_dialog_response(GTK_DIALOG(me->hangBox_), GTK_RESPONSE_NONE); // no question any more
    }
  } else if (me->hang_ == 0 && me->hangBox_ == nullptr) {
    // Started only when no question is due or open, so repeated notifications neither postpone the
    // question nor stack a second box.
    me->hang_ = gtk::StartTimer(HangPatience, [me] {
      me->hang_ = 0;
      if (!me->Responsive()) {
        me->AskAboutHang();
      }
    });
  }
}

void PageProcessWatch::AskAboutHang() {
  // Signals still arrive while the box is open, and through hangBox_ their handlers can end it.
  // The state may have changed by the time the call returns, so it is checked again below.
  int choice =
      RunChoiceBox(Application->Title, "页面没有响应。\n\n您可以等待它恢复，或者重新加载页面。",
                   {"等待", "重新加载"}, &hangBox_);
  if (choice == 1) {
    Restart();
  } else if (choice == 0 && !Responsive() && hang_ == 0) {
    // The notification comes only when responsiveness changes; a process that simply stays silent
    // sends no more, so this timer has to bring the question back.
    hang_ = gtk::StartTimer(AskAgainAfterWaiting, [this] {
      hang_ = 0;
      if (!Responsive()) {
        AskAboutHang();
      }
    });
  }
}

// For a process thought responsive, the reload is followed by a race: an answer to the probe stops
// reloadWatch_, otherwise the timer calls Restart after 3 seconds.
void PageProcessWatch::Reload() {
  if (!Responsive()) {
    Restart();
    return;
  }
  loads_.Reload();
  if (loads_.ErrorPageShown()) {
    return; // the program's page runs no script that could hang
  }
  // The engine learns only some seconds later that a busy process does not
  // answer: it is asked at once.
  if (probe_) {
    // With F5 pressed twice, the first probe's answer must not stop the timer that belongs to the
    // second.
    g_cancellable_cancel(probe_.Get());
  }
  probe_ = GObjectRef<GCancellable>::Take(g_cancellable_new());
  // The script's value does not matter, only that the process gets round to running it.
  WebKit().web_view_evaluate_javascript(view_, "0", -1, "varnelo-probe", nullptr, probe_.Get(),
                                        &PageProcessWatch::OnProbeAnswered, this);
  StopTimer(reloadWatch_);
  reloadWatch_ = gtk::StartTimer(ReloadPatience, [this] {
    reloadWatch_ = 0;
    Restart();
  });
}

void PageProcessWatch::OnProbeAnswered(GObject* view, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  JSCValue* value = WebKit().web_view_evaluate_javascript_finish(
      reinterpret_cast<WebKitWebView*>(view), result, &error);
  if (value != nullptr) {
    g_object_unref(value);
  }
  bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  g_clear_error(&error);
  // A cancelled probe can report back after this object is gone or a newer probe was sent, so self
  // must not be touched then.
  if (!cancelled) {
    static_cast<PageProcessWatch*>(self)->StopTimer(
        static_cast<PageProcessWatch*>(self)->reloadWatch_); // it answered, even with an error
  }
}

// Ends the page's process and, once it has gone, loads the page again: the
// one shown, or the one the error page stands for.
void PageProcessWatch::Restart() {
  const WebKitFunctions& webkit = WebKit();
  StopTimer(reloadWatch_);
  StopTimer(hang_);
  if (probe_) {
    g_cancellable_cancel(probe_.Get());
    probe_ = {};
  }
  // The string belongs to the view, so it is copied before the process is ended.
  const gchar* current = webkit.web_view_get_uri(view_);
  std::string address = loads_.ErrorPageShown() || current == nullptr || !MayShowAsPage(current)
                            ? pageAddress_()
                            : std::string(current);
  webkit.web_view_terminate_web_process(view_);
  StopTimer(restart_);
  // Does not consult crashReloads_, since the user asked for this load.
  restart_ = gtk::StartTimer(RestartDelay, [this, address] {
    restart_ = 0;
    loads_.Load(address);
  });
}

} // namespace vcl::gtk
