// The headless backend: the model runs as it would on a desktop, with the
// world standing in for the display, the user and the clock.
#include "model/mouse_messages.h"
#include "peers.h"
#include "vcl/os/shell_failure.h"

#include <algorithm>
#include <cmath>

namespace vcl::headless {

// Only the change from hidden to visible is recorded and added to ShowOrder; showing a visible
// form again just updates its state. Hide leaves the old entry behind, so a form shown, hidden and
// shown again is listed twice, and ActiveForm, which searches from the back, goes by the latest
// showing.
void FormPeer::Show(TWindowState state) {
  WindowRecord& record = Record();
  if (!record.Visible) {
    World::Get().RecordFormShown(form_.Name);
    World::Get().ShowOrder.push_back(&form_);
  }
  record.Visible = true;
  record.State = state;
}

namespace {

constexpr UINT WM_CLOSE_MESSAGE = 0x0010;

// What the window under a message does with it.
void Dispatch(const MSG& msg) {
  TWinControl* control = msg.hwnd->Control;
  // A browser's messages end here as records, before the form is looked up, so the close and
  // enabled checks below do not apply to them.
  if (auto* browser = dynamic_cast<TWebBrowser*>(control)) {
    World::Get().RecordPageMessage({browser->Name, msg.message});
    return;
  }
  TForm* form = control->ParentForm();
  if (form == nullptr) {
    return;
  }
  // A close request is no input: as on Windows, a disabled window gets it too.
  if (msg.message == WM_CLOSE_MESSAGE) {
    form->Close();
    return;
  }
  if (!form->Enabled()) {
    return;
  }
  if (msg.message == WM_KEYDOWN) {
    TShiftState shift;
    // PressKey packs these bits in place of a real key message's lParam: Shift with Alt arrives as
    // 1 + 4 = 5.
    if (msg.lParam & 1) {
      shift.insert(TShiftStateItem::ssShift);
    }
    if (msg.lParam & 2) {
      shift.insert(TShiftStateItem::ssCtrl);
    }
    if (msg.lParam & 4) {
      shift.insert(TShiftStateItem::ssAlt);
    }
    form->KeyPressed(msg.wParam, shift);
    return;
  }
  if (control != form) {
    // A native button clicks on the release of a press it took; it and an edit
    // box take the focus when pressed. Both take a double-click as a press.
    bool press = msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK;
    if (press && control->CanFocus()) {
      control->SetFocus();
      // The cast gives nullptr for anything but a button, so pressing an edit box forgets a button
      // pressed earlier, and a later release over that button clicks nothing.
      World::Get().PressedButton = dynamic_cast<TBitBtn*>(control);
    } else if (msg.message == WM_LBUTTONUP && control == World::Get().PressedButton) {
      // Forgotten before the click, whose handler may run a message loop of its own and must not
      // find the button still pressed.
      World::Get().PressedButton = nullptr;
      control->Click();
    }
    return;
  }
  DeliverMouseMessage(*form, msg.message, msg.lParam);
}

// Told by World::NetworkReturns() while it lives.
class NetworkWatch final : public backend::NetworkWatch {
public:
  explicit NetworkWatch(std::function<void()> networkReturned)
      : id_(World::Get().AddNetworkWatch(std::move(networkReturned))) {}
  ~NetworkWatch() override { World::Get().RemoveNetworkWatch(id_); }

private:
  unsigned id_;
};

// Keeps no state of its own but works on World::Get() when called, so it goes on working after
// StartAfresh has replaced the world's contents.
class HeadlessBackend : public backend::Backend {
public:
  HeadlessBackend() {
    // The shell's own box when it cannot start a file, seen as any other box.
    os::SetShellFailureNotifier([](const os::ShellFailureNotice& notice) {
      World::Get().RecordMessageBox({notice.Caption, notice.Text, true});
    });
  }

  std::unique_ptr<backend::FormPeer> CreateFormPeer(TForm& form) override {
    return std::make_unique<FormPeer>(form);
  }
  std::unique_ptr<backend::ControlPeer> CreatePanelPeer(TPanel& panel,
                                                        backend::ControlPeer& parent) override {
    // Peers link to the parent's node by pointer, so the parent peer has to outlive its children.
    return std::make_unique<ControlPeer>(panel, parent.Handle());
  }
  std::unique_ptr<backend::ControlPeer> CreateLabelPeer(TLabel& label,
                                                        backend::ControlPeer& parent) override {
    return std::make_unique<ControlPeer>(label, parent.Handle());
  }
  std::unique_ptr<backend::ControlPeer> CreateEditPeer(TEdit& edit,
                                                       backend::ControlPeer& parent) override {
    return std::make_unique<ControlPeer>(edit, parent.Handle());
  }
  std::unique_ptr<backend::ControlPeer> CreateButtonPeer(TBitBtn& button,
                                                         backend::ControlPeer& parent) override {
    return std::make_unique<ControlPeer>(button, parent.Handle());
  }
  std::unique_ptr<backend::BrowserPeer> CreateBrowserPeer(TWebBrowser& browser,
                                                          backend::ControlPeer& parent) override {
    return std::make_unique<BrowserPeer>(browser, parent.Handle());
  }

  // Does one piece of work per call: a queued message, or else a step, so a step runs only after
  // the input before it has been taken from the queue. Timers are not looked at, as only
  // AdvanceTime fires them.
  void HandleMessage() override {
    World& world = World::Get();
    if (!world.Queue.empty()) {
      MSG msg = world.Queue.front();
      // Removed before it is handled: a handler that runs a nested loop would otherwise meet the
      // same message again.
      world.Queue.pop_front();
      if (!Application->FilterMessage(msg)) {
        Application->Guard([&] { Dispatch(msg); });
      }
      return;
    }
    if (!world.Steps.empty()) {
      // Taken off the list first, because the step may open a dialog whose own loop has to go on
      // with the next step.
      auto step = std::move(world.Steps.front());
      world.Steps.pop_front();
      step();
      return;
    }
    // Nothing is left that could wake the loop, so it is ended instead of left to hang.
    world.MarkStalled();
    Application->Terminate();
  }

  unsigned StartTimer(int milliseconds, std::function<void()> callback) override {
    return World::Get().AddTimer(milliseconds, std::move(callback));
  }
  void StopTimer(unsigned timer) override { World::Get().RemoveTimer(timer); }
  std::int64_t NowMs() override { return World::Get().Now(); }
  std::unique_ptr<backend::NetworkWatch>
  WatchNetwork(std::function<void()> networkReturned) override {
    return std::make_unique<NetworkWatch>(std::move(networkReturned));
  }
  void ReleaseMouseCapture() override { World::Get().RecordCaptureRelease(); }

  void ShowMessageBox(const String& caption, const String& text,
                      backend::MessageBoxKind kind) override {
    World::Get().RecordMessageBox({caption, text, kind == backend::MessageBoxKind::Error});
  }

  std::optional<String> RunFileOpenDialog(const backend::FileDialogRequest& request) override {
    World& world = World::Get();
    world.RecordFileDialog(
        {request.DefaultExtension, request.FileName, request.Options, request.Owner != nullptr});
    // With no answer queued the dialog counts as cancelled, just as with a queued nullopt.
    if (world.FileDialogAnswers.empty()) {
      return std::nullopt;
    }
    auto answer = world.FileDialogAnswers.front();
    world.FileDialogAnswers.pop_front();
    return answer;
  }

  int ScreenPixelsPerInch() override { return World::Get().PixelsPerInch; }
  // Line height of Tahoma: ascent plus descent is 2472/2048 of the em.
  int TextHeight(const TFont& font) override {
    // Height may be negative, hence the abs: -11 gives 11 * 2472 / 2048 = 13.28, rounded to 13.
    return static_cast<int>(std::lround(std::abs(font.Height) * 2472.0 / 2048.0));
  }
  TRect ScreenRect() override { return World::Get().Screen; }
  int StartupShowCommand() override { return World::Get().StartupShowCommand; }
  backend::FrameExtents FrameFor(TBorderStyle style) override {
    switch (style) {
    case TBorderStyle::bsNone:
      return {};
    case TBorderStyle::bsDialog:
    case TBorderStyle::bsSingle:
    case TBorderStyle::bsToolWindow:
      return {3, 26, 3, 3};
    default:
      return {8, 31, 8, 8};
    }
  }
};

} // namespace
} // namespace vcl::headless

namespace vcl::backend {
// Built on the first call, which is also when the shell's failure notifier is set.
Backend& TheBackend() {
  static headless::HeadlessBackend backend;
  return backend;
}
} // namespace vcl::backend
