/*
 * Ties a form's properties, the controls on it and its native window (the peer) together. Property
 * writes arrive in PropertyChanged, which keeps outer and client size in step under syncingSize_
 * and passes caption and colour on once a peer exists. Mouse and key input comes the other way and
 * is dealt out to the pictures and the focused control. Closing a modal form takes two steps:
 * Close only sets ModalResult, and the loop in ShowModal notices it and asks the close handler.
 */
#include "vcl/forms.h"
#include "model/backend.h"
#include "model/focus_return.h"

#include <algorithm>

namespace vcl {

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  // Controls start out visible, but a form waits for Show; the quiet write keeps PropertyChanged
  // from acting on it.
  Visible.SetQuietly(false);
  Application->FormCreated(this);
}

TForm::~TForm() {
  Application->FormDestroyed(this);
  // Controls go first, while the form's native window still exists.
  DestroyComponents();
}

backend::FormPeer* TForm::FormPeer() const {
  // The cast holds because CreatePeer makes nothing but form peers; before the window exists the
  // result is null.
  return static_cast<backend::FormPeer*>(Peer());
}

std::unique_ptr<backend::ControlPeer> TForm::CreatePeer() {
  auto peer = backend::TheBackend().CreateFormPeer(*this);
  // Values set before the window existed reached no peer, so the new one is given them here.
  peer->SetText(Caption);
  peer->SetColor(ColorToRGB(Color));
  return peer;
}

void TForm::PropertyChanged(const void* property) {
  if (property == &ClientWidth || property == &ClientHeight || property == &BorderStyle) {
    // With a frame 8 wide on each side, a ClientWidth of 400 gives a Width of 416. The flag stops
    // that write from coming back through UpdateClientFromBounds, which on a change of BorderStyle
    // would recompute ClientHeight from the Height not yet adjusted.
    if (!syncingSize_) {
      auto frame = backend::TheBackend().FrameFor(BorderStyle);
      syncingSize_ = true;
      Width = ClientWidth + frame.Left + frame.Right;
      Height = ClientHeight + frame.Top + frame.Bottom;
      syncingSize_ = false;
    }
    return;
  }
  if (property == &Width || property == &Height) {
    UpdateClientFromBounds();
  }
  if (property == &Caption && Peer() != nullptr) {
    Peer()->SetText(Caption);
  }
  if (property == &Color) {
    if (Peer() != nullptr) {
      Peer()->SetColor(ColorToRGB(Color));
    }
    Invalidate(Bounds(0, 0, ClientWidth, ClientHeight));
  }
  if (property == &Visible) {
    Visible() ? Show() : Hide();
    return;
  }
  if (property == &WindowState) {
    CheckPicturesSeen();
  }
  TWinControl::PropertyChanged(property);
}

void TForm::UpdateClientFromBounds() {
  if (syncingSize_) {
    return;
  }
  auto frame = backend::TheBackend().FrameFor(BorderStyle);
  syncingSize_ = true;
  ClientWidth = Width - frame.Left - frame.Right;
  ClientHeight = Height - frame.Top - frame.Bottom;
  syncingSize_ = false;
}

void TForm::BoundsChanged() {
  if (Peer() != nullptr) {
    Peer()->SetBounds(BoundsRect());
  }
  CheckPicturesSeen();
}

void TForm::PlaceOnScreen() {
  // Placement happens once, so a form shown again stays where it was last.
  if (placed_) {
    return;
  }
  placed_ = true;
  TRect screen = backend::TheBackend().ScreenRect();
  TPosition position = Position;
  auto* owner = dynamic_cast<TForm*>(Owner());
  // An owner that is no form, such as Application, falls back to the main form, and the main form
  // itself to the screen. The owner case below is therefore reached only with a non-null owner.
  if (position == TPosition::poOwnerFormCenter && owner == nullptr) {
    position = TPosition::poMainFormCenter;
  }
  if (position == TPosition::poMainFormCenter) {
    owner = Application->MainForm() != this ? Application->MainForm() : nullptr;
    position = owner != nullptr ? TPosition::poOwnerFormCenter : TPosition::poScreenCenter;
  }
  switch (position) {
  case TPosition::poScreenCenter:
  case TPosition::poDesktopCenter:
    // On a screen from 0 to 1920 a form 400 wide gets Left 760.
    Left = screen.Left + (screen.Width() - Width) / 2;
    Top = screen.Top + (screen.Height() - Height) / 2;
    break;
  case TPosition::poOwnerFormCenter:
    Left = owner->Left + (owner->Width - Width) / 2;
    Top = owner->Top + (owner->Height - Height) / 2;
    break;
  default:
    break;
  }
}

void TForm::Show() {
  // The window must exist first, as the peer is used below without a null check, and placing it
  // before it is shown keeps it from jumping.
  CreateHandle();
  PlaceOnScreen();
  Visible.SetQuietly(true);
  FormPeer()->Show(WindowState);
  CheckPicturesSeen();
  // A form shown again keeps the control that was active before.
  if (activeControl_ == nullptr) {
    FocusFirstControl();
  }
}

void TForm::Hide() {
  Visible.SetQuietly(false);
  if (Peer() != nullptr) {
    FormPeer()->Hide();
  }
  CheckPicturesSeen();
}

void TForm::CheckPicturesSeen() {
  // Goes through owned components, not Controls(), so a picture of this form that sits inside a
  // panel is reached too.
  for (TComponent* c : Components()) {
    if (auto* image = dynamic_cast<TImage*>(c)) {
      image->ShowingChanged();
    }
  }
}

void TForm::WindowStateReported(TWindowState state) {
  // The window already has this state, so the write is quiet and the picture check that
  // PropertyChanged would have run follows directly.
  WindowState.SetQuietly(state);
  CheckPicturesSeen();
}

void TForm::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (Peer() != nullptr) {
    FormPeer()->SetEnabled(enabled);
  }
}

bool TForm::CloseQuery(TCloseAction& action) {
  // Hiding is the default; the handler may choose another action, and caNone refuses the close.
  action = TCloseAction::caHide;
  if (OnClose) {
    OnClose(this, action);
  }
  return action != TCloseAction::caNone;
}

// The uppermost form in a modal loop, if any.
TForm* TForm::ModalForm() {
  // Forms() returns a new vector at each call, and both iterators must come from the same one.
  const auto forms = Application->Forms();
  auto modal = std::find_if(forms.rbegin(), forms.rend(), [](TForm* f) { return f->modal_; });
  return modal != forms.rend() ? *modal : nullptr;
}

void TForm::Close() {
  if (modal_) {
    // Only the result is set: ShowModal runs the close handler, which would otherwise run twice.
    ModalResult = mrCancel;
    return;
  }
  // A form disabled under a modal one is not closed from outside (the
  // taskbar's menu, a polite end of the process): the modal form comes
  // forward instead, as the system does when such a window is clicked.
  if (TForm* modal = ModalForm(); !enabled_ && modal != nullptr) {
    if (modal->FormPeer() != nullptr) {
      modal->FormPeer()->BringToFront();
    }
    return;
  }
  TCloseAction action;
  if (!CloseQuery(action)) {
    return;
  }
  // For the main form every action except caNone ends the application.
  if (Application->MainForm() == this) {
    Application->Terminate();
  } else if (action == TCloseAction::caMinimize) {
    FormPeer()->Minimize();
  } else {
    Hide();
  }
}

namespace {

// A form's modal state: the other forms take no input, and however the
// modal loop ends (an exception from work it ran included) they take it
// again and the modal form goes.
class ModalScope {
public:
  ModalScope(TForm& modal, bool& modalFlag) : modal_(modal), modalFlag_(modalFlag) {
    for (TForm* form : Application->Forms()) {
      // Only forms enabled until now are recorded, so nested dialogs unwind correctly. If A opens
      // B and B opens C, the end of C enables B again while A stays disabled until B ends.
      if (form != &modal && form->Enabled()) {
        form->SetEnabled(false);
        disabled_.push_back(form);
      }
    }
    modalFlag_ = true;
  }
  ~ModalScope() {
    modalFlag_ = false;
    // Enabling comes before hiding: on Windows, hiding the active window while the program's other
    // windows are disabled can pass activation to another program.
    for (TForm* form : disabled_) {
      form->SetEnabled(true);
    }
    modal_.Hide();
  }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

private:
  TForm& modal_;
  bool& modalFlag_;
  std::vector<TForm*> disabled_;
};

} // namespace

TModalResult TForm::ShowModal() {
  FocusReturn focusReturn; // after the scope has enabled the other forms again
  ModalScope scope(*this, modal_);
  ModalResult = mrNone;
  Show();
  for (;;) {
    Application->ProcessUntil([this] { return ModalResult != mrNone; });
    if (ModalResult == mrNone) {
      break; // the application is ending
    }
    TCloseAction action;
    // The handler can refuse with caNone; the result is then cleared and the loop goes on waiting.
    if (CloseQuery(action)) {
      break;
    }
    ModalResult = mrNone;
  }
  return ModalResult;
}

TControl* TForm::ControlAtPos(TPoint point) const {
  const auto& children = Controls();
  // Windowed controls lie above every picture; among pictures, the later one wins.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if ((*it)->IsWindowed() && (*it)->Showing() && (*it)->BoundsRect().Contains(point)) {
      return *it;
    }
  }
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if (!(*it)->IsWindowed() && (*it)->Showing() && (*it)->BoundsRect().Contains(point)) {
      return *it;
    }
  }
  return nullptr;
}

TCursor TForm::CursorAt(TPoint point) const {
  TControl* control = ControlAtPos(point);
  return control != nullptr ? control->Cursor() : Cursor();
}

void TForm::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TControl* target = ControlAtPos({x, y});
  if (target == nullptr) {
    // Forgets an earlier press, so that the coming release clicks nothing.
    pressed_ = nullptr;
    TControl::MouseDown(button, shift, x, y);
    return;
  }
  if (target->IsWindowed()) {
    return; // its own window takes the press
  }
  // The second press of a double-click is not remembered, so its release causes no second click;
  // the control still gets the mouse-down.
  if (button == TMouseButton::mbLeft && !shift.contains(TShiftStateItem::ssDouble)) {
    pressed_ = target;
  }
  // For a picture at 100, 40 a press at 110, 45 arrives as 10, 5.
  target->MouseDown(button, shift, x - target->Left, y - target->Top);
}

void TForm::MouseUp(TMouseButton button, TShiftState, int x, int y) {
  TControl* pressed = pressed_;
  if (button != TMouseButton::mbLeft) {
    return;
  }
  // Cleared before Click, since a handler may run a modal loop in which more mouse input arrives.
  pressed_ = nullptr;
  // A click is a press and a release on the same control.
  if (pressed != nullptr && pressed->BoundsRect().Contains({x, y})) {
    pressed->Click();
  }
}

std::vector<TWinControl*> TForm::TabOrderList() const {
  std::vector<TWinControl*> list;
  for (TControl* c : Controls()) {
    if (auto* win = dynamic_cast<TWinControl*>(c); win != nullptr && win->CanFocus()) {
      list.push_back(win);
    }
  }
  // Stable, so controls with equal TabOrder, such as the default -1, keep their order in
  // Controls().
  std::stable_sort(list.begin(), list.end(),
                   [](TWinControl* a, TWinControl* b) { return a->TabOrder < b->TabOrder; });
  return list;
}

void TForm::FocusFirstControl() {
  auto list = TabOrderList();
  if (!list.empty()) {
    SetActiveControl(list.front());
  }
}

void TForm::SetActiveControl(TWinControl* control) {
  activeControl_ = control;
  if (control != nullptr && control->Peer() != nullptr) {
    control->Peer()->SetFocus();
  }
}

void TForm::KeyPressed(WPARAM key, TShiftState shift) {
  if (PictureKey(key, shift)) {
    return;
  }
  if (activeControl_ != nullptr && activeControl_->KeyDown(key)) {
    return;
  }
  if (key == VK_TAB) {
    auto list = TabOrderList();
    if (list.empty()) {
      return;
    }
    if (shift.contains(TShiftStateItem::ssShift)) {
      std::reverse(list.begin(), list.end());
    }
    // With A, B, C in the list, Tab on C wraps to A; reversed for Shift, A wraps to C. An active
    // control that is null or not listed leads to the front of the list.
    auto it = std::find(list.begin(), list.end(), activeControl_);
    SetActiveControl(it == list.end() || std::next(it) == list.end() ? list.front()
                                                                     : *std::next(it));
  }
}

void TForm::PaintTo(Pixmap& target, const TRect& clip) const {
  FillRect(target, clip, ColorToRGB(Color));
  for (TControl* c : Controls()) {
    if (auto* graphic = dynamic_cast<TGraphicControl*>(c); graphic != nullptr && c->Showing()) {
      graphic->Paint(target, clip);
    }
  }
  // Drawn last, so that no picture covers the ring.
  PaintFocusRing(target, clip);
}

void TForm::Invalidate(const TRect& clientRect) {
  if (Peer() != nullptr && !clientRect.IsEmpty()) {
    FormPeer()->Invalidate(clientRect);
  }
}

} // namespace vcl
