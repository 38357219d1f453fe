// The GTK backend: the model's windows as GTK widgets, its message loop as the
// GLib main loop.
#include "dialogs.h"
#include "message_loop.h"
#include "peers.h"
#include "screen.h"
#include "timers.h"
#include "vcl/os/file_modes.h"
#include "vcl/os/shell_failure.h"
#include "web/network_watch.h"
#include "web/webkit_library.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

namespace vcl::gtk {
namespace {

class GtkBackend final : public backend::Backend {
public:
  GtkBackend() {
    // Site data, caches and the instance lock are the user's alone, also the
    // files the web engine's processes (which inherit it) make as they run.
    // Settings, downloads and started programs get the user's umask back.
    os::KeepNewFilesPrivate();
    // The X window class is "varnelo" / "Varnelo", as the desktop entry says.
    g_set_prgname("varnelo");
    // Without a session bus GTK's settings (the file chooser's size, say)
    // cannot be stored; keep them in memory instead of failing on each change.
    if (g_getenv("DBUS_SESSION_BUS_ADDRESS") == nullptr) {
      g_setenv("GSETTINGS_BACKEND", "memory", FALSE);
    }
    SetWebEngineEnvironment();
    if (!gtk_init_check(nullptr, nullptr)) {
      std::fprintf(stderr, "varnelo: cannot open the display\n");
      std::exit(1);
    }
    InstallEventHandler();
    // The shell's own box when it cannot start a file.
    os::SetShellFailureNotifier([](const os::ShellFailureNotice& notice) {
      RunMessageBox(notice.Caption, notice.Text, backend::MessageBoxKind::Error);
    });
  }

  std::unique_ptr<backend::FormPeer> CreateFormPeer(TForm& form) override {
    return CreateFormWindow(form);
  }
  std::unique_ptr<backend::ControlPeer> CreatePanelPeer(TPanel& panel,
                                                        backend::ControlPeer& parent) override {
    return CreatePanelWidget(panel, parent);
  }
  std::unique_ptr<backend::ControlPeer> CreateLabelPeer(TLabel& label,
                                                        backend::ControlPeer& parent) override {
    return CreateLabelWidget(label, parent);
  }
  std::unique_ptr<backend::ControlPeer> CreateEditPeer(TEdit& edit,
                                                       backend::ControlPeer& parent) override {
    return CreateEditWidget(edit, parent);
  }
  std::unique_ptr<backend::ControlPeer> CreateButtonPeer(TBitBtn& button,
                                                         backend::ControlPeer& parent) override {
    return CreateGlyphButtonWidget(button, parent);
  }
  std::unique_ptr<backend::BrowserPeer> CreateBrowserPeer(TWebBrowser& browser,
                                                          backend::ControlPeer& parent) override {
    return CreateBrowserView(browser, parent);
  }

  void HandleMessage() override { HandleOneMessage(); }
  unsigned StartTimer(int milliseconds, std::function<void()> callback) override {
    return gtk::StartTimer(milliseconds, std::move(callback));
  }
  void StopTimer(unsigned timer) override { gtk::StopTimer(timer); }
  std::int64_t NowMs() override { return g_get_monotonic_time() / 1000; }
  std::unique_ptr<backend::NetworkWatch>
  WatchNetwork(std::function<void()> networkReturned) override {
    return gtk::WatchNetwork(std::move(networkReturned));
  }
  void ReleaseMouseCapture() override {
    gdk_seat_ungrab(gdk_display_get_default_seat(gdk_display_get_default()));
  }

  void ShowMessageBox(const String& caption, const String& text,
                      backend::MessageBoxKind kind) override {
    RunMessageBox(caption, text, kind);
  }
  std::optional<String> RunFileOpenDialog(const backend::FileDialogRequest& request) override {
    return gtk::RunFileOpenDialog(request);
  }

  int ScreenPixelsPerInch() override { return gtk::ScreenPixelsPerInch(); }
  int TextHeight(const TFont& font) override { return gtk::TextHeight(font); }
  TRect ScreenRect() override { return gtk::ScreenRect(); }
  // A desktop starts programs in the normal state.
  int StartupShowCommand() override { return SW_SHOWNORMAL; }
  // The window manager draws its frame outside the client area, and windows
  // are placed by their client area (static gravity): for the model, a
  // window's outer rectangle is its client area.
  backend::FrameExtents FrameFor(TBorderStyle) override { return {}; }
};

} // namespace
} // namespace vcl::gtk

namespace vcl::backend {
Backend& TheBackend() {
  static gtk::GtkBackend backend;
  return backend;
}
} // namespace vcl::backend
