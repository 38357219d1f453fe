// The Win32 backend: the model realised with the system's windows, controls,
// dialogs, timers and message loop.
#include "model/backend.h"

#include "browser/network_watch.h"
#include "browser/web_browser.h"
#include "child_windows.h"
#include "file_open_dialog.h"
#include "fonts.h"
#include "form_styles.h"
#include "form_window.h"
#include "message_boxes.h"
#include "message_loop.h"
#include "screen.h"
#include "timers.h"

#include <utility>

namespace vcl::win32 {
namespace {

// The font comes from the window behind the control's form. The result is null when the control
// has no parent form, or when that form's peer is absent or not a FormWindow, since dynamic_cast
// turns both of those into null.
HFONT FontOfForm(const TWinControl& control) {
  TForm* form = control.ParentForm();
  auto* window = form != nullptr ? dynamic_cast<FormWindow*>(form->FormPeer()) : nullptr;
  return window != nullptr ? window->Font() : nullptr;
}

// Adapts the model's backend interface to the Win32 functions and window classes of this
// namespace. Nearly every method only forwards; the timers are the one piece of state held here.
class Win32Backend final : public backend::Backend {
public:
  // The common controls load when the first of their windows or a box is
  // made (common_controls.h).
  Win32Backend() { RegisterPeerWindowClasses(); }

  std::unique_ptr<backend::FormPeer> CreateFormPeer(TForm& form) override {
    return std::make_unique<FormWindow>(form);
  }

  // A panel is made from its parent's handle alone, while labels, edits and buttons are also given
  // the form's font. In each case the parent peer must already exist, because its handle is read
  // here.
  std::unique_ptr<backend::ControlPeer> CreatePanelPeer(TPanel& panel,
                                                        backend::ControlPeer& parent) override {
    return std::make_unique<PanelWindow>(panel, parent.Handle());
  }
  std::unique_ptr<backend::ControlPeer> CreateLabelPeer(TLabel& label,
                                                        backend::ControlPeer& parent) override {
    return std::make_unique<LabelControl>(label, parent.Handle(), FontOfForm(label));
  }
  std::unique_ptr<backend::ControlPeer> CreateEditPeer(TEdit& edit,
                                                       backend::ControlPeer& parent) override {
    return std::make_unique<EditControl>(edit, parent.Handle(), FontOfForm(edit));
  }
  std::unique_ptr<backend::ControlPeer> CreateButtonPeer(TBitBtn& button,
                                                         backend::ControlPeer& parent) override {
    return std::make_unique<ButtonControl>(button, parent.Handle(), FontOfForm(button));
  }

  std::unique_ptr<backend::BrowserPeer> CreateBrowserPeer(TWebBrowser& browser,
                                                          backend::ControlPeer& parent) override {
    return CreateWebBrowserPeer(browser, parent.Handle());
  }

  void HandleMessage() override { HandleOneMessage(); }

  // The number returned is the one StopTimer takes to end this timer.
  unsigned StartTimer(int milliseconds, std::function<void()> callback) override {
    return timers_.Start(milliseconds, std::move(callback));
  }
  void StopTimer(unsigned timer) override { timers_.Stop(timer); }
  // Milliseconds since the system started, not the time of day, so only differences between two
  // readings mean anything. The 64-bit counter avoids the wrap after about 49.7 days that the
  // 32-bit one has.
  std::int64_t NowMs() override { return static_cast<std::int64_t>(GetTickCount64()); }
  std::unique_ptr<backend::NetworkWatch>
  WatchNetwork(std::function<void()> networkReturned) override {
    // The win32:: prefix is needed: inside the class the plain name finds this member first, which
    // would call itself. The same holds for the other forwarders that share a name with their
    // function.
    return win32::WatchNetwork(std::move(networkReturned));
  }

  void ShowMessageBox(const String& caption, const String& text,
                      backend::MessageBoxKind kind) override {
    win32::ShowMessageBox(caption, text, kind);
  }
  std::optional<String> RunFileOpenDialog(const backend::FileDialogRequest& request) override {
    return win32::RunFileOpenDialog(request);
  }

  int ScreenPixelsPerInch() override { return win32::ScreenPixelsPerInch(); }
  int TextHeight(const TFont& font) override { return LineHeight(font); }
  TRect ScreenRect() override { return win32::ScreenRect(); }
  int StartupShowCommand() override { return win32::StartupShowCommand(); }
  backend::FrameExtents FrameFor(TBorderStyle style) override {
    return FrameExtentsFor(FormWindowStyle(style, false));
  }

private:
  Timers timers_;
};

} // namespace
} // namespace vcl::win32

namespace vcl::backend {
// The backend is built on the first call, which is also when the window classes are registered.
// Later calls return the same object, so all callers share one set of timers.
Backend& TheBackend() {
  static win32::Win32Backend backend;
  return backend;
}
} // namespace vcl::backend
