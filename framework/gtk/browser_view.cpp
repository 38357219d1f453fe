// The web browser control: a WebKitWebView. The control's window is the
// browser node; the page's input arrives on the web view, which stands for the
// page's own window below it (so IsChild(browser, page) holds).
#include "peers.h"
#include "window_nodes.h"

#include <webkit2/webkit2.h>

namespace vcl::gtk {
namespace {

class BrowserView final : public backend::BrowserPeer {
public:
  BrowserView(TWebBrowser& browser, backend::ControlPeer& parent)
      : browser_(browser), child_(webkit_web_view_new(), browser, parent) {
    page_.Control = &browser;
    page_.Parent = child_.Handle();
    MarkWidget(child_.Widget(), &page_);

    GtkWidget* view = child_.Widget();
    // The view is larger than the panel that clips it; WebKitGTK's accelerated
    // drawing places a partly hidden view's picture wrongly (rows missing at
    // the top), its plain drawing does not.
    webkit_settings_set_hardware_acceleration_policy(
        webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
        WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    signals_.Connect(view, "load-changed", G_CALLBACK(&BrowserView::OnLoadChanged), this);
    signals_.Connect(view, "script-dialog", G_CALLBACK(&BrowserView::OnScriptDialog), this);
    signals_.Connect(view, "permission-request", G_CALLBACK(&BrowserView::OnPermissionRequest),
                     this);
    signals_.Connect(view, "authenticate", G_CALLBACK(&BrowserView::OnAuthenticate), this);
    signals_.Connect(view, "print", G_CALLBACK(&BrowserView::OnPrint), this);
    signals_.Connect(view, "context-menu", G_CALLBACK(&BrowserView::OnContextMenu), this);
  }

  HWND Handle() const override { return child_.Handle(); }
  void SetBounds(const TRect& rect) override { child_.SetBounds(rect); }
  void SetVisible(bool visible) override { child_.SetVisible(visible); }
  void SetText(const String&) override {}
  void Navigate(const String& url) override {
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(child_.Widget()), ToUtf8(url).c_str());
  }
  void SetSilent(bool silent) override { silent_ = silent; }

private:
  // A document has arrived. After a failed load WebKit shows its error page
  // and reports the load finished as well.
  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    if (event != WEBKIT_LOAD_FINISHED) {
      return;
    }
    auto* me = static_cast<BrowserView*>(self);
    const gchar* uri = webkit_web_view_get_uri(view);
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
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      webkit_script_dialog_prompt_set_text(dialog,
                                           webkit_script_dialog_prompt_get_default_text(dialog));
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
    webkit_permission_request_deny(request);
    return TRUE;
  }

  static gboolean OnAuthenticate(WebKitWebView*, WebKitAuthenticationRequest* request,
                                 gpointer self) {
    if (!static_cast<BrowserView*>(self)->silent_) {
      return FALSE;
    }
    webkit_authentication_request_cancel(request);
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
  HWND__ page_;
  bool silent_ = false;
  SignalConnections signals_;
};

} // namespace

std::unique_ptr<backend::BrowserPeer> CreateBrowserView(TWebBrowser& browser,
                                                        backend::ControlPeer& parent) {
  return std::make_unique<BrowserView>(browser, parent);
}

} // namespace vcl::gtk
