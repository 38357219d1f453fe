// The web browser control: a WebKitWebView. The control's window is the
// browser node; the page's input arrives on the web view, which stands for the
// page's own window below it (so IsChild(browser, page) holds). Its peers do
// what the Windows control does by itself: the session keeps logins between
// runs (web_session.h), links go where they belong (navigation_policy.h),
// downloads are saved where the user chooses (download_saver.h), once the
// portal's page has shown nothing the page asks for replaces it with an error
// page (shown_page_keeper.h), a first page that gives nothing shows the
// program's own error page (failed_loads.h), a page whose process crashes or
// hangs gets a way back (page_process_watch.h), and the browser's keys work
// (page_keys.h). What the page may ask on the strength of the user's click is
// counted by user_activation.h.
//
// The control's rectangle is the Windows engine's: the web view takes the
// page's part of it that the parent shows (page_area.h).
//
// Starting the web engine takes longer than showing a window, so the view is
// made only once the form's window has shown its first picture. Both nodes
// exist from the start; what is asked of the view before it exists (its
// place, visibility, the page to load) waits for it, and the first page
// waits for the session to be ready (web_session.h).
#include "after_first_frame.h"
#include "deferred_calls.h"
#include "download_saver.h"
#include "failed_loads.h"
#include "navigation_policy.h"
#include "page_area.h"
#include "page_keys.h"
#include "page_process_watch.h"
#include "peers.h"
#include "sandbox_check.h"
#include "shown_page_keeper.h"
#include "site_data_prompt.h"
#include "user_activation.h"
#include "web_session.h"
#include "webkit_library.h"
#include "window_nodes.h"

#include <optional>
#include <string>
#include <utility>

namespace vcl::gtk {
namespace {

GtkWindow* WindowOf(TWebBrowser& browser) {
  TForm* form = browser.ParentForm();
  return form != nullptr ? NativeWindowOf(*form) : nullptr;
}

class BrowserView final : public backend::BrowserPeer {
public:
  BrowserView(TWebBrowser& browser, backend::ControlPeer& parent)
      : browser_(browser), child_(browser, parent),
        engineStart_(WindowOf(browser), [this] { CreateView(); }) {
    page_.Control = &browser;
    page_.Parent = child_.Handle();
    // The parent's client area clips the page: a new size of it, a new area.
    signals_.Connect(child_.ParentLayout(), "size-allocate",
                     G_CALLBACK(&BrowserView::OnParentResized), this);
  }

  HWND Handle() const override { return child_.Handle(); }
  void SetBounds(const TRect& rect) override {
    bounds_ = rect;
    PlacePage();
  }
  void SetVisible(bool visible) override {
    visible_ = visible;
    child_.SetVisible(visible_ && engineStarted_);
  }
  void SetText(const String&) override {}
  // F6 from the title bar: the page takes the keyboard.
  void SetFocus() override {
    if (View() != nullptr) {
      gtk_widget_grab_focus(GTK_WIDGET(View()));
    }
  }
  void Navigate(const String& url) override {
    if (sessionReady_) {
      failedLoads_->Load(ToUtf8(url));
    } else {
      pendingUrl_ = url; // the last address asked for is the one to show
    }
  }
  void SetSilent(bool silent) override { silent_ = silent; }

private:
  void PlacePage() {
    gint width = 0, height = 0;
    gtk_widget_get_size_request(child_.ParentLayout(), &width, &height);
    TRect area = PageArea(bounds_, width, height);
    if (area != placed_) {
      placed_ = area;
      child_.SetBounds(area);
    }
  }

  static void OnParentResized(GtkWidget*, GdkRectangle*, gpointer self) {
    static_cast<BrowserView*>(self)->PlacePage();
  }

  // The web view, once it exists; else nullptr.
  WebKitWebView* View() const { return reinterpret_cast<WebKitWebView*>(child_.Widget()); }

  void CreateView() {
    StartSandboxCheck(); // answered while the engine's library loads
    const WebKitFunctions& webkit = WebKit();
    GtkWidget* view = webkit.web_view_new_with_context(WebSession());
    auto* webView = reinterpret_cast<WebKitWebView*>(view);
    // Plain drawing: WebKitGTK's accelerated drawing costs memory, and places
    // the picture of a view that its parent partly hides wrongly (rows
    // missing at the top).
    webkit.settings_set_hardware_acceleration_policy(webkit.web_view_get_settings(webView),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    // The window keeps its size and place: a page's requestFullscreen() fails.
    webkit.settings_set_enable_fullscreen(webkit.web_view_get_settings(webView), FALSE);
    // Before anything else that handles a failed load.
    keeper_.emplace(webView, [this] { return failedLoads_ && failedLoads_->ErrorPageShown(); });
    signals_.Connect(view, "load-changed", G_CALLBACK(&BrowserView::OnLoadChanged), this);
    signals_.Connect(view, "script-dialog", G_CALLBACK(&BrowserView::OnScriptDialog), this);
    signals_.Connect(view, "permission-request", G_CALLBACK(&BrowserView::OnPermissionRequest),
                     this);
    signals_.Connect(view, "authenticate", G_CALLBACK(&BrowserView::OnAuthenticate), this);
    signals_.Connect(view, "print", G_CALLBACK(&BrowserView::OnPrint), this);
    signals_.Connect(view, "context-menu", G_CALLBACK(&BrowserView::OnContextMenu), this);
    activation_.emplace(view);
    navigation_.emplace(webView, *activation_);
    downloads_.emplace(webView, WindowOf(browser_), *activation_);
    // After the keeper's: a failed load away from a shown page is the
    // keeper's to handle, and stops the signal before it reaches this one.
    failedLoads_.emplace(webView, browser_);
    processWatch_.emplace(webView, *failedLoads_, [this] { return PageAddress(); });
    keys_.emplace(webView, WindowOf(browser_),
                  PageKeyActions{
                      .reload = [this] { processWatch_->Reload(); },
                      .stop = [this] { return failedLoads_->StopLoading(); },
                      .clearSiteData =
                          [this] {
                            // Not inside the key's signal: the box runs a loop of its own.
                            deferred_.Post([this] {
                              OfferToClearSiteData([this] { failedLoads_->Load(PageAddress()); });
                            });
                          },
                  });
    // WebKit checks now and then whether the process of a page that cannot be
    // seen still answers, from when that process has started; a view already
    // shown by then is never counted as seen, and the idle program wakes for
    // the check (after 20 s, 40 s, 80 s ...). So the view shows once its
    // page's process has started, which its first load report tells (every
    // load, failed ones too, reports its start first).
    engineStarted_ = !pendingUrl_;
    signals_.Connect(view, "load-changed", G_CALLBACK(&BrowserView::OnLoadReported), this);
    signals_.Connect(view, "web-process-terminated", G_CALLBACK(&BrowserView::OnProcessEnded),
                     this);
    child_.Attach(view);
    atk_object_set_name(gtk_widget_get_accessible(view), ToUtf8(browser_.AccessibleName()).c_str());
    SetVisible(visible_);
    MarkWidget(view, &page_);
    WhenSessionReady([this] {
      sessionReady_ = true;
      if (pendingUrl_) {
        Navigate(*std::exchange(pendingUrl_, std::nullopt));
      }
    });
  }

  // The page to load again: the one last shown whole, else the one asked for
  // (or the one the error page stands for).
  std::string PageAddress() const {
    if (!failedLoads_->ErrorPageShown() && !keeper_->ShownAddress().empty()) {
      return keeper_->ShownAddress();
    }
    return failedLoads_->Address();
  }

  void ShowOnceEngineStarted() {
    if (!engineStarted_) {
      engineStarted_ = true;
      SetVisible(visible_);
    }
  }
  static void OnLoadReported(WebKitWebView*, WebKitLoadEvent, gpointer self) {
    static_cast<BrowserView*>(self)->ShowOnceEngineStarted();
  }
  static void OnProcessEnded(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
    static_cast<BrowserView*>(self)->ShowOnceEngineStarted();
  }

  // A document has arrived. After a failed load WebKit shows its error page
  // and reports the load finished as well.
  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    if (event != WEBKIT_LOAD_FINISHED) {
      return;
    }
    auto* me = static_cast<BrowserView*>(self);
    const gchar* uri = WebKit().web_view_get_uri(view);
    String url = uri != nullptr ? FromUtf8(uri) : String();
    Application->Guard([&] { me->browser_.DocumentCompleted(nullptr, url); });
  }

  // Silent: script boxes are answered as if closed at once: an alert is
  // gone, a confirmation is not given, a prompt returns its default text, and
  // a page asking before it is left lets the user go.
  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) {
    if (!static_cast<BrowserView*>(self)->silent_) {
      return FALSE;
    }
    switch (WebKit().script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
      WebKit().script_dialog_confirm_set_confirmed(dialog, FALSE);
      break;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      WebKit().script_dialog_confirm_set_confirmed(dialog, TRUE);
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      WebKit().script_dialog_prompt_set_text(
          dialog, WebKit().script_dialog_prompt_get_default_text(dialog));
      break;
    default:
      break;
    }
    return TRUE;
  }

  static gboolean OnPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request,
                                      gpointer self) {
    if (!static_cast<BrowserView*>(self)->silent_) {
      return FALSE;
    }
    WebKit().permission_request_deny(request);
    return TRUE;
  }

  static gboolean OnAuthenticate(WebKitWebView*, WebKitAuthenticationRequest* request,
                                 gpointer self) {
    if (!static_cast<BrowserView*>(self)->silent_) {
      return FALSE;
    }
    WebKit().authentication_request_cancel(request);
    return TRUE;
  }

  static gboolean OnPrint(WebKitWebView*, WebKitPrintOperation*, gpointer self) {
    return static_cast<BrowserView*>(self)->silent_; // no print dialog when silent
  }

  // The page has no context menu, from the mouse or the keyboard.
  static gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                                gpointer) {
    return TRUE;
  }

  TWebBrowser& browser_;
  ChildWidget child_;
  TRect bounds_;                // the control's, as the program set it
  std::optional<TRect> placed_; // the web view's
  HWND__ page_;
  bool silent_ = false;
  std::optional<String> pendingUrl_;
  bool visible_ = false;       // as the program set it
  bool engineStarted_ = false; // the view shows only then: see CreateView
  bool sessionReady_ = false;  // the view exists and may load its first page
  SignalConnections signals_;
  std::optional<ShownPageKeeper> keeper_;
  std::optional<UserActivation> activation_;
  std::optional<NavigationPolicy> navigation_;
  std::optional<DownloadSaver> downloads_;
  std::optional<FailedLoads> failedLoads_;
  std::optional<PageProcessWatch> processWatch_;
  std::optional<PageKeys> keys_;
  DeferredCalls deferred_;
  AfterFirstFrame engineStart_;
};

} // namespace

std::unique_ptr<backend::BrowserPeer> CreateBrowserView(TWebBrowser& browser,
                                                        backend::ControlPeer& parent) {
  return std::make_unique<BrowserView>(browser, parent);
}

} // namespace vcl::gtk
