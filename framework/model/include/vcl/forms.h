// Forms and the application object with its message loop.
#pragma once

#include "vcl/controls.h"
#include "vcl/layout.h"

#include <exception>

namespace vcl {

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;

namespace backend {
class FormPeer;
}

class TForm : public TWinControl {
public:
  explicit TForm(TComponent* owner);
  ~TForm() override;

  Property<String> Caption{this};
  Property<TBorderStyle> BorderStyle{this, TBorderStyle::bsSizeable};
  Property<int> ClientWidth{this};
  Property<int> ClientHeight{this};
  Property<TColor> Color{this, clBtnFace};
  Property<TFont> Font{this};
  Property<TPosition> Position{this, TPosition::poDesigned};
  Property<TWindowState> WindowState{this, TWindowState::wsNormal};
  Property<int> PixelsPerInch{this, 96};

  TNotifyEvent OnCreate;
  TCloseEvent OnClose;
  TModalResult ModalResult = mrNone;

  void Show();
  void Hide();
  // Closes the form: a modal form ends its modal loop with mrCancel; the main
  // form ends the application; another form runs its close handler and hides.
  // A form disabled under a modal form stays: the modal form comes forward.
  void Close();
  TModalResult ShowModal();
  bool Modal() const { return modal_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Input reported by the backend, in client coordinates.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // The graphic or windowed control that takes the mouse at a point, or
  // nullptr for the bare form.
  TControl* ControlAtPos(TPoint point) const;
  TCursor CursorAt(TPoint point) const;
  // A key for the form (PictureKey first), then for the focused control; Tab
  // moves the focus in tab order, Shift+Tab backwards.
  void KeyPressed(WPARAM key, TShiftState shift = {});
  TWinControl* ActiveControl() const { return activeControl_; }
  void SetActiveControl(TWinControl* control);

  // ---- The keyboard among the pictures ----------------------------------------
  // The pictures the keyboard reaches now (KeyboardReachable), in key order.
  std::vector<TControl*> KeyboardPictures() const;
  // The pictures in the accessibility tree now (AccessibleShown): what a
  // backend shows as the children of the form's surface, in the order a
  // reader meets them. Those the keyboard reaches come first, in key order,
  // so that pictures leaving the tree (the busy indicator) never move them.
  std::vector<TControl*> AccessiblePictures() const;
  // The picture that has the keyboard; nullptr while the keyboard is with the
  // windowed controls (the page).
  TControl* FocusedPicture() const { return focusedPicture_; }
  // Gives the keyboard to a picture of KeyboardPictures() (as F6 or an
  // accessibility layer's focus request does); nullptr gives it to the page
  // area (the control whose role is PageArea), else to the active control.
  // The backend is told (FormPeer::PictureFocusChanged) and the focus ring is
  // painted round the picture while it has the keyboard.
  void FocusPicture(TControl* picture);
  // The native focus went to one of the form's windowed controls by other
  // means (a click into the page): the picture loses the keyboard, and the
  // native focus stays where it went.
  void PictureFocusLost();
  // A key pressed in the form, offered after the application's message hook
  // and before the focused window sees it. F6 (alone or with Shift) moves the
  // keyboard between the page and the first picture; while a picture has it,
  // Tab / Right and Shift+Tab / Left move to the next and previous one (round
  // the end), Home and End to the first and last, Enter and Space press it
  // (DoDefaultAction). True when used: the backend drops the key.
  bool PictureKey(WPARAM key, TShiftState shift);
  // The rectangle of the focus ring round a picture, in client coordinates,
  // and its width: what PaintTo draws.
  static constexpr int FocusRingWidth = 2;
  static TRect FocusRingRect(const TControl& picture);
  // Draws the form's own surface: its colour and its graphic controls.
  void PaintTo(Pixmap& target, const TRect& clip) const;
  void Invalidate(const TRect& clientRect);
  backend::FormPeer* FormPeer() const;
  // Tells every picture of the form whether it can be seen, after a change
  // that may hide, cover or uncover one.
  void CheckPicturesSeen();
  // The window's state as the system changed it (minimised by the user, ...).
  void WindowStateReported(TWindowState state);

  void PropertyChanged(const void* property) override;

protected:
  // Creates the controls of a stored layout, binds them and the handlers,
  // scales for the screen's resolution, creates the native window and runs the
  // creation handler (an exception from it is shown and creation goes on).
  void LoadLayout(const FormLayout& layout, const FormBindings& bindings);
  std::unique_ptr<backend::ControlPeer> CreatePeer() override;
  void BoundsChanged() override;

private:
  void ScaleForResolution(int designPixelsPerInch, int designTextHeight);
  void PlaceOnScreen();
  void UpdateClientFromBounds();
  void FocusFirstControl();
  std::vector<TWinControl*> TabOrderList() const;
  void PaintFocusRing(Pixmap& target, const TRect& clip) const;
  bool CloseQuery(TCloseAction& action);
  static TForm* ModalForm();

  bool modal_ = false;
  bool enabled_ = true;
  bool placed_ = false;
  bool syncingSize_ = false;
  TControl* pressed_ = nullptr;
  TWinControl* activeControl_ = nullptr;
  TControl* focusedPicture_ = nullptr;
};

using TMessageEvent = std::function<void(MSG& Msg, bool& Handled)>;

class TApplication : public TComponent, public PropertyOwner {
public:
  TApplication();
  ~TApplication() override;

  Property<String> Title{this};
  Property<bool> MainFormOnTaskBar{this};
  TMessageEvent OnMessage;

  void Initialize();
  template <class T> void CreateForm(T*& reference) {
    reference = new T(this);
    if (mainForm_ == nullptr) {
      mainForm_ = reference;
    }
  }
  // Shows the main form in the start-up show state and runs the message loop
  // until the main form closes. A non-Exception escaping a handler ends the
  // loop and is raised again from here.
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }
  void Minimize();
  TForm* MainForm() const { return mainForm_; }

  // The standard error box (nothing for EAbort).
  void ShowException(const Exception* exception);

  // For the framework and its backends.
  // Offers a queued message to OnMessage; true when it was handled.
  bool FilterMessage(MSG& message);
  // Runs code on behalf of the loop: an Exception is shown and the loop goes
  // on; anything else ends the loop and leaves Run.
  void Guard(const std::function<void()>& code);
  // Pumps messages until `done` answers true, the application terminates, or a
  // fatal error is pending.
  void ProcessUntil(const std::function<bool()>& done);
  std::vector<TForm*> Forms() const;
  void PropertyChanged(const void* property) override;

private:
  friend class TForm;
  void FormDestroyed(TForm* form);
  void FormCreated(TForm* form);

  TForm* mainForm_ = nullptr;
  std::vector<TForm*> forms_;
  bool terminated_ = false;
  std::exception_ptr fatal_;
};

extern TApplication* Application;

} // namespace vcl
