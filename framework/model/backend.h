// What a GUI backend provides to the portable model. Exactly one backend is
// linked into a build; the model holds the behaviour, a backend only realises
// it: native windows, painting, input, dialogs, timers and the message loop.
#pragma once

#include "vcl/forms.h"

#include <cstdint>
#include <optional>

#ifndef _WIN32
// The model's window handle: a native window of a windowed control, and the
// windows below it (a browser's page).
struct HWND__ {
  HWND__() = default;
  HWND__(const HWND__&) = delete;
  HWND__& operator=(const HWND__&) = delete;
  // Leaves the double-click sequence: a new window at this address starts afresh.
  ~HWND__();

  HWND__* Parent = nullptr;
  vcl::TWinControl* Control = nullptr;
};
#endif

namespace vcl::backend {

// The native window of a windowed control.
class ControlPeer {
public:
  virtual ~ControlPeer() = default;
  virtual HWND Handle() const = 0;
  // In the parent's client coordinates.
  virtual void SetBounds(const TRect& rect) = 0;
  virtual void SetVisible(bool visible) = 0;
  // A caption, or an edit box's text.
  virtual void SetText(const String& text) = 0;
  virtual void SetColor(TColor rgb) { (void)rgb; }
  // A button's glyph as it shows (see TBitBtn::GlyphPicture); empty for none.
  virtual void SetGlyph(const Pixmap& picture) { (void)picture; }
  virtual void SetFocus() {}
};

class FormPeer : public ControlPeer {
public:
  // SetBounds takes the outer rectangle in screen coordinates.
  virtual void Show(TWindowState state) = 0;
  virtual void Hide() = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual void Minimize() = 0;
  // Raises the window above the program's others and activates it, as far as
  // the system lets a program do so.
  virtual void BringToFront() = 0;
#ifndef _WIN32
  // Moves the window with the mouse, as a drag on a caption would (the
  // stand-in for the system's move command; Windows has its own).
  virtual void BeginMove() = 0;
#endif
  // The form's surface must be drawn again in this client rectangle.
  virtual void Invalidate(const TRect& rect) = 0;

  // Accessibility and the keyboard among the pictures (TForm::FocusPicture):
  // the keyboard moved to `picture`, a picture of this form: the backend gives
  // the form's surface the native focus and tells its accessibility layer that
  // the picture has the focus; nullptr: the keyboard left the pictures (the
  // model has set the windowed control's focus itself). The model paints the
  // focus ring.
  virtual void PictureFocusChanged(TControl* picture) {
    (void)picture;
  }
  // A control of this form came into the accessibility tree or left it
  // (TControl::AccessibleShown), or its busy state changed.
  virtual void AccessibleChanged(TControl& control) {
    (void)control;
  }
  // A box or dialog over this form has closed: the form becomes the active
  // window again, its native focus where it was. (The model then gives a
  // picture that had the keyboard the keyboard again.)
  virtual void TakeFocusBack() {}
};

// Tells when the machine's network may be back (a connection came up or
// changed), for as long as it lives.
class NetworkWatch {
public:
  virtual ~NetworkWatch() = default;
};

class BrowserPeer : public ControlPeer {
public:
  virtual void Navigate(const String& url) = 0;
  virtual void SetSilent(bool silent) = 0;
};

enum class MessageBoxKind { Message, Error };

struct FileDialogRequest {
  HWND Owner = nullptr;
  String DefaultExtension;
  String FileName;
  unsigned Options = 0;
};

struct FrameExtents {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

class Backend {
public:
  virtual ~Backend() = default;

  // One creation call per kind of windowed control, so that a backend that
  // lacks one does not compile. Each window is created inside `parent`.
  virtual std::unique_ptr<FormPeer> CreateFormPeer(TForm& form) = 0;
  virtual std::unique_ptr<ControlPeer> CreatePanelPeer(TPanel& panel, ControlPeer& parent) = 0;
  virtual std::unique_ptr<ControlPeer> CreateLabelPeer(TLabel& label, ControlPeer& parent) = 0;
  virtual std::unique_ptr<ControlPeer> CreateEditPeer(TEdit& edit, ControlPeer& parent) = 0;
  virtual std::unique_ptr<ControlPeer> CreateButtonPeer(TBitBtn& button, ControlPeer& parent) = 0;
  virtual std::unique_ptr<BrowserPeer> CreateBrowserPeer(TWebBrowser& browser,
                                                         ControlPeer& parent) = 0;

  // Waits for the next message and handles it: offers it to
  // Application->FilterMessage, then dispatches it unless handled.
  virtual void HandleMessage() = 0;
  // One-shot timers; the callback runs on the GUI thread.
  virtual unsigned StartTimer(int milliseconds, std::function<void()> callback) = 0;
  virtual void StopTimer(unsigned timer) = 0;
  // A steady clock in milliseconds, the one the timers run by.
  virtual std::int64_t NowMs() = 0;
  // Calls `networkReturned` on the GUI thread whenever the network comes up.
  virtual std::unique_ptr<NetworkWatch> WatchNetwork(std::function<void()> networkReturned) = 0;
#ifndef _WIN32
  // The stand-in for the system's ReleaseCapture.
  virtual void ReleaseMouseCapture() = 0;
#endif

  virtual void ShowMessageBox(const String& caption, const String& text, MessageBoxKind kind) = 0;
  // The chosen file's full path; nothing when cancelled.
  virtual std::optional<String> RunFileOpenDialog(const FileDialogRequest& request) = 0;

  virtual int ScreenPixelsPerInch() = 0;
  // Height of a line of text in this font, in pixels.
  virtual int TextHeight(const TFont& font) = 0;
  virtual TRect ScreenRect() = 0;
  // The show command the program was started with (SW_...).
  virtual int StartupShowCommand() = 0;
  virtual FrameExtents FrameFor(TBorderStyle style) = 0;
};

// The backend linked into this build.
Backend& TheBackend();

} // namespace vcl::backend
