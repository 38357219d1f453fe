// The headless world: a backend without a display, in which tests play the
// user and look at what a person would see.
#pragma once

#include "vcl/forms.h"
#include "vcl/shdocvw.h"

#include <deque>
#include <map>
#include <optional>

namespace vcl::headless {

struct MessageBoxRecord {
  String Caption;
  String Text;
  bool IsError = false;
};

struct FileDialogRecord {
  String DefaultExtension;
  String FileName;
  unsigned Options = 0;
  bool HadOwner = false;
};

// A message that reached a browser's page (what its scripts would see).
struct PageMessage {
  String Browser;
  UINT Message = 0;
};

struct WindowRecord {
  bool Visible = false;
  bool Enabled = true;
  TWindowState State = TWindowState::wsNormal;
  TRect Bounds;
  String Caption;
  int MovesStarted = 0;
  int BroughtToFront = 0;
  std::vector<TRect> Invalidated; // areas the window was asked to draw again
  // What the accessibility layer was told: the picture with the keyboard
  // (FocusedPicture), each picture that came or went, how often the window
  // took the focus back after a box.
  const TControl* FocusedPicture = nullptr;
  std::vector<String> AccessibleChanges;
  int FocusTakenBack = 0;
};

class World {
public:
  static World& Get();

  // The machine the program runs on.
  void SetPixelsPerInch(int pixelsPerInch);
  void SetScreen(const TRect& screen);
  void SetStartupShowCommand(int showCommand);

  // What the user does next. Steps run one at a time whenever the program's
  // message loop has nothing else to do; when they are used up while a loop
  // still runs, the world stalls: the application is terminated.
  World& Then(std::function<void()> step);
  bool Stalled() const { return stalled_; }
  // Whether steps are left that the program has not run yet.
  bool StepsLeft() const { return !Steps.empty(); }
  // Drops the steps left, for a test that runs the program more than once.
  void ForgetSteps() { Steps.clear(); }

  // Input, queued as messages for the window under the point, stamped with
  // the world's clock. As on Windows, a press that follows another within the
  // double-click time and rectangle comes as a double-click (WM_xBUTTONDBLCLK);
  // let the clock run on between presses that are meant to stay apart.
  void PressAt(TForm* form, TPoint point, TMouseButton button = TMouseButton::mbLeft);
  void ReleaseAt(TForm* form, TPoint point, TMouseButton button = TMouseButton::mbLeft);
  // Two clicks at once: press, release, press (the double-click), release.
  void DoubleClickAt(TForm* form, TPoint point, TMouseButton button = TMouseButton::mbLeft);
  void ClickAt(TForm* form, TPoint point);
  void Click(TControl* control);
  // A key for the focused control of the active form, with the modifiers
  // held (the message's lParam carries them: bit 0 Shift, 1 Ctrl, 2 Alt).
  void PressKey(WPARAM key, TShiftState shift = {});
  void PressCloseBox(TForm* form);
  // Replaces the text of an edit box as typing would.
  void TypeInto(TEdit* edit, const String& text);
  // Queues a message as the system posts it, for the loop to hand on.
  void Post(const MSG& message) { Queue.push_back(message); }
  // Handles queued messages now (for tests that run no loop of their own).
  void Pump();

  // The browser has finished loading its document.
  void CompleteDocument(TWebBrowser* browser);
  // The browser could not load `url`: its error page completes in its place.
  void FailNavigation(TWebBrowser* browser, const String& url, TNavigateFailure failure);
  // The machine's network comes up: every watch of it is told.
  void NetworkReturns();
  int NetworkWatches() const { return static_cast<int>(networkWatches_.size()); }
  // The user minimises or restores the form's window.
  void SetMinimized(TForm* form, bool minimized);
  // Moves the clock on, firing the timers that fall due.
  void AdvanceTime(int milliseconds);
  int Now() const { return now_; }
  // The time within which a second press makes a double-click, in milliseconds.
  int DoubleClickTime() const;
  // The answer for the next file-open dialog: a path, or nothing to cancel.
  void AnswerFileDialog(std::optional<String> answer);

  // What a person would see.
  const std::vector<MessageBoxRecord>& MessageBoxes() const { return messageBoxes_; }
  const std::vector<FileDialogRecord>& FileDialogs() const { return fileDialogs_; }
  const std::vector<String>& Navigations() const { return navigations_; }
  const std::vector<PageMessage>& PageMessages() const { return pageMessages_; }
  const std::vector<String>& FormsShown() const { return formsShown_; }
  WindowRecord Window(const TForm* form) const;
  // Forgets the areas the form's window was asked to draw so far, so that a
  // test sees only what is drawn from now on.
  void ForgetInvalidated(const TForm* form) { Windows[form].Invalidated.clear(); }
  bool Silent(const TWebBrowser* browser) const;
  // The form's client area as it would appear on screen.
  Pixmap Screenshot(TForm* form) const;
  // The form that takes input: the topmost visible, enabled one.
  TForm* ActiveForm() const;
  int CaptureReleases() const { return captureReleases_; }
  int PendingTimers() const { return static_cast<int>(timers_.size()); }

  // Backend side (called by the peers and the backend).
  struct Timer {
    unsigned Id;
    int Due;
    std::function<void()> Callback;
  };
  std::deque<MSG> Queue;
  std::map<const TForm*, WindowRecord> Windows;
  std::map<const TWebBrowser*, bool> SilentFlags;
  std::vector<const TForm*> ShowOrder;
  int PixelsPerInch = 96;
  TRect Screen{0, 0, 1920, 1080};
  int StartupShowCommand = 10; // SW_SHOWDEFAULT
  std::deque<std::function<void()>> Steps;
  std::deque<std::optional<String>> FileDialogAnswers;
  // The native button that took the last left press, to click on its release.
  TWinControl* PressedButton = nullptr;
  // The windowed control whose native window was last given the focus.
  const TWinControl* NativeFocus = nullptr;

  void RecordMessageBox(MessageBoxRecord record) { messageBoxes_.push_back(std::move(record)); }
  void RecordFileDialog(FileDialogRecord record) { fileDialogs_.push_back(std::move(record)); }
  void RecordNavigation(const String& url) { navigations_.push_back(url); }
  void RecordPageMessage(PageMessage message) { pageMessages_.push_back(std::move(message)); }
  void RecordFormShown(const String& name) { formsShown_.push_back(name); }
  void RecordCaptureRelease() { ++captureReleases_; }
  void MarkStalled() { stalled_ = true; }
  unsigned AddTimer(int milliseconds, std::function<void()> callback);
  void RemoveTimer(unsigned id);
  unsigned AddNetworkWatch(std::function<void()> networkReturned);
  void RemoveNetworkWatch(unsigned id);

private:
  void Post(HWND window, UINT message, WPARAM wParam, TPoint point);
  void PostMouse(TForm* form, TPoint point, UINT message);

  std::vector<MessageBoxRecord> messageBoxes_;
  std::vector<FileDialogRecord> fileDialogs_;
  std::vector<String> navigations_;
  std::vector<PageMessage> pageMessages_;
  std::vector<String> formsShown_;
  std::vector<Timer> timers_;
  std::map<unsigned, std::function<void()>> networkWatches_;
  unsigned nextTimer_ = 1;
  int now_ = 0;
  int captureReleases_ = 0;
  bool stalled_ = false;
};

// For tests: destroys every form and makes the application and the world
// anew, so that the next test starts as a new process would.
void StartAfresh();

} // namespace vcl::headless
