// Controls: the pieces a form is made of.
#pragma once

#include "vcl/accessibility.h"
#include "vcl/graphics.h"
#include "vcl/property.h"
#include "vcl/winapi.h"

#include <set>

namespace vcl {

class TForm;
class TWinControl;

namespace backend {
class ControlPeer;
}

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum class TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = std::set<TShiftStateItem>;

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crArrow = -2;
constexpr TCursor crHandPoint = -21;

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// Anything placed on a form. Graphic controls are drawn by the form in
// creation order; windowed controls (TWinControl) have a native window of their
// own and lie above every graphic control.
class TControl : public TComponent, public PropertyOwner {
public:
  explicit TControl(TComponent* owner);
  ~TControl() override;

  Property<int> Left{this};
  Property<int> Top{this};
  Property<int> Width{this};
  Property<int> Height{this};
  Property<bool> Visible{this, true};
  Property<TCursor> Cursor{this, crDefault};
  Property<String> Hint{this};
  Property<bool> ShowHint{this};
  Property<bool> ParentShowHint{this, true};

  TNotifyEvent OnClick;
  TMouseEvent OnMouseDown;

  // What a screen reader and the keyboard reach of the control, as its layout
  // states it (vcl/accessibility.h).
  TAccessibility Accessible;
  // The role with Automatic resolved for a picture (Hidden); a windowed
  // control keeps Automatic: its native window says what it is.
  TAccessibleRole AccessibleRole() const;
  // The stated name, else the caption of a label that names the control, else
  // a button's or label's own caption, else "".
  String AccessibleName() const;
  String AccessibleDescription() const;
  // In the accessibility tree now: not hidden, showing, and a busy indicator
  // only while it can be seen.
  bool AccessibleShown() const;
  // A busy indicator in the tree.
  bool AccessibleBusy() const;
  // Reachable by F6 and the keys among the pictures now.
  bool KeyboardReachable() const;
  // A click or mouse-down handler: the control reacts to the mouse.
  bool HasDefaultAction() const;
  // Runs what a left click on the control runs: its mouse-down handler (left
  // button, at its centre), then its click handler.
  void DoDefaultAction();
  // DoDefaultAction from the message loop as soon as it is free, for an
  // accessibility layer whose caller waits for an answer (the action may run
  // a modal dialog). Guarded like any handler.
  void PostDefaultAction();

  TWinControl* Parent() const { return parent_; }
  void SetParent(TWinControl* parent);
  TForm* ParentForm() const;
  void SetBounds(int left, int top, int width, int height);
  TRect BoundsRect() const { return Bounds(Left, Top, Width, Height); }
  // The control's rectangle in its form's client coordinates.
  TRect ClientRectInForm() const;
  // Visible, and every parent up to the form is visible too.
  bool Showing() const;
  virtual bool IsWindowed() const { return false; }

  // Input from the form (coordinates relative to this control).
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void Click();

  void ApplyLayout(const ControlLayout& layout, const FormBindings& bindings) override;
  void PropertyChanged(const void* property) override;

protected:
  // Called after a position, size or visibility change.
  virtual void BoundsChanged();
  void InvalidateInForm();

private:
  friend class TWinControl;
  TWinControl* parent_ = nullptr;
  TRect lastPainted_;
  unsigned postedAction_ = 0; // the timer of a posted default action
};

// A control drawn by its form.
class TGraphicControl : public TControl {
public:
  using TControl::TControl;
  virtual void Paint(Pixmap& target, const TRect& clip) const = 0;
};

class TImage : public TGraphicControl {
public:
  explicit TImage(TComponent* owner);
  ~TImage() override;

  TPicture* Picture() { return &picture_; }
  Property<bool> Stretch{this};
  Property<bool> AutoSize{this};

  void Paint(Pixmap& target, const TRect& clip) const override;
  void ApplyLayout(const ControlLayout& layout, const FormBindings& bindings) override;
  void PropertyChanged(const void* property) override;
  // Tells an animated picture whether it can be seen.
  void ShowingChanged();
  // Showing on a visible form that is not minimised, and not wholly covered by
  // a windowed control beside it.
  bool CanBeSeen() const;

protected:
  void BoundsChanged() override;

private:
  void PictureChanged();

  TPicture picture_;
  bool accessibleShown_ = false; // as the accessibility layer was last told
};

// A control with a native window of its own.
class TWinControl : public TControl {
public:
  explicit TWinControl(TComponent* owner);
  ~TWinControl() override;

  Property<int> TabOrder{this, -1};
  Property<bool> DoubleBuffered{this};
  Property<bool> ParentDoubleBuffered{this, true};
  Property<bool> Ctl3D{this, true};
  Property<bool> ParentCtl3D{this, true};
  Property<bool> ParentBackground{this, true};

  bool IsWindowed() const override { return true; }
  const std::vector<TControl*>& Controls() const { return controls_; }
  HWND Handle();
  backend::ControlPeer* Peer() const { return peer_.get(); }
  // Creates the native window (and those of the children) once the form has one.
  virtual void CreateHandle();
  bool HandleAllocated() const { return peer_ != nullptr; }
  bool Focused() const;
  void SetFocus();
  virtual bool CanFocus() const { return false; }
  // A key pressed while this control has the focus; true when it used it.
  virtual bool KeyDown(WPARAM key);

  void ApplyLayout(const ControlLayout& layout, const FormBindings& bindings) override;
  void PropertyChanged(const void* property) override;

protected:
  friend class TControl;
  void BoundsChanged() override;
  virtual std::unique_ptr<backend::ControlPeer> CreatePeer() = 0;
  void DestroyHandle();

private:
  std::vector<TControl*> controls_;
  std::unique_ptr<backend::ControlPeer> peer_;
};

class TPanel : public TWinControl {
public:
  explicit TPanel(TComponent* owner);
  ~TPanel() override;
  Property<String> Caption{this};
  Property<TBevelCut> BevelOuter{this, TBevelCut::bvRaised};
  Property<TColor> Color{this, clBtnFace};
  void ApplyLayout(const ControlLayout& layout, const FormBindings& bindings) override;
  void PropertyChanged(const void* property) override;

protected:
  std::unique_ptr<backend::ControlPeer> CreatePeer() override;
};

class TLabel : public TWinControl {
public:
  explicit TLabel(TComponent* owner);
  ~TLabel() override;
  Property<String> Caption{this};
  // The control the label names (its accessible name and labelled-by relation).
  TWinControl* FocusControl = nullptr;
  void ApplyLayout(const ControlLayout& layout, const FormBindings& bindings) override;
  void PropertyChanged(const void* property) override;

protected:
  std::unique_ptr<backend::ControlPeer> CreatePeer() override;
};

class TEdit : public TWinControl {
public:
  explicit TEdit(TComponent* owner);
  ~TEdit() override;
  Property<String> Text{this};
  bool CanFocus() const override { return Showing(); }
  void ApplyLayout(const ControlLayout& layout, const FormBindings& bindings) override;
  void PropertyChanged(const void* property) override;
  // The user changed the text in the native box.
  void TextEdited(const String& text) { Text.SetQuietly(text); }

protected:
  std::unique_ptr<backend::ControlPeer> CreatePeer() override;
};

// A push button with a picture beside its caption.
class TBitBtn : public TWinControl {
public:
  explicit TBitBtn(TComponent* owner);
  ~TBitBtn() override;
  Property<String> Caption{this};
  TPicture* Glyph() { return &glyph_; }
  // The glyph as the button shows it: a bitmap of fewer than 32 bits per pixel
  // with every pixel of its bottom-left pixel's colour transparent; any other
  // picture as it is. Empty without a glyph.
  Pixmap GlyphPicture() const;
  bool CanFocus() const override { return Showing(); }
  // Enter and Space press the button while it has the focus.
  bool KeyDown(WPARAM key) override;
  void ApplyLayout(const ControlLayout& layout, const FormBindings& bindings) override;
  void PropertyChanged(const void* property) override;

protected:
  std::unique_ptr<backend::ControlPeer> CreatePeer() override;

private:
  TPicture glyph_;
};

} // namespace vcl
