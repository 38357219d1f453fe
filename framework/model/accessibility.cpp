// The accessible description of controls, the keyboard among a form's
// pictures and its focus ring: the rules every backend maps.
#include "model/backend.h"
#include "model/focus_return.h"
#include "vcl/forms.h"

#include <algorithm>
#include <utility>

namespace vcl {
namespace {

// The colour of the focus ring: white, at least 3.5:1 against every row of the
// title bar's brown strip.
constexpr TColor FocusRingColour = 0xFFFFFF;

const TLabel* LabelNaming(const TControl& control) {
  const TComponent* owner = control.Owner();
  if (owner == nullptr) {
    return nullptr;
  }
  for (const TComponent* c : owner->Components()) {
    if (auto* label = dynamic_cast<const TLabel*>(c);
        label != nullptr && label->FocusControl == &control) {
      return label;
    }
  }
  return nullptr;
}

bool InForms(const TForm* form) {
  const auto forms = Application->Forms();
  return std::find(forms.begin(), forms.end(), form) != forms.end();
}

} // namespace

// ---- A control's description ---------------------------------------------------

TAccessibleRole TControl::AccessibleRole() const {
  if (Accessible.Role == TAccessibleRole::Automatic && !IsWindowed()) {
    return TAccessibleRole::Hidden;
  }
  return Accessible.Role;
}

String TControl::AccessibleName() const {
  if (Accessible.Name != nullptr) {
    return Accessible.Name;
  }
  if (const TLabel* label = LabelNaming(*this)) {
    return label->Caption;
  }
  if (auto* button = dynamic_cast<const TBitBtn*>(this)) {
    return button->Caption;
  }
  if (auto* label = dynamic_cast<const TLabel*>(this)) {
    return label->Caption;
  }
  return {};
}

String TControl::AccessibleDescription() const {
  return Accessible.Description != nullptr ? Accessible.Description : L"";
}

bool TControl::AccessibleShown() const {
  if (AccessibleRole() == TAccessibleRole::Hidden || !Showing()) {
    return false;
  }
  if (AccessibleRole() == TAccessibleRole::BusyIndicator) {
    auto* image = dynamic_cast<const TImage*>(this);
    return image != nullptr && image->CanBeSeen();
  }
  return true;
}

bool TControl::AccessibleBusy() const {
  return AccessibleRole() == TAccessibleRole::BusyIndicator && AccessibleShown();
}

bool TControl::KeyboardReachable() const {
  return !IsWindowed() && Accessible.KeyOrder >= 0 && AccessibleShown();
}

bool TControl::HasDefaultAction() const {
  return OnClick != nullptr || OnMouseDown != nullptr;
}

void TControl::DoDefaultAction() {
  // A press and a release on the control, as the mouse gives them; the press
  // may close the form (the close button), after which no click follows.
  const bool wasVisible = ParentForm() != nullptr && ParentForm()->Visible;
  MouseDown(TMouseButton::mbLeft, {}, Width / 2, Height / 2);
  if (Application->Terminated() ||
      (wasVisible && ParentForm() != nullptr && !ParentForm()->Visible)) {
    return;
  }
  Click();
}

void TControl::PostDefaultAction() {
  if (postedAction_ != 0) {
    return; // one is on its way
  }
  postedAction_ = backend::TheBackend().StartTimer(0, [this] {
    postedAction_ = 0;
    Application->Guard([this] { DoDefaultAction(); });
  });
}

// ---- The keyboard among a form's pictures ---------------------------------------

std::vector<TControl*> TForm::KeyboardPictures() const {
  std::vector<TControl*> list;
  for (TControl* c : Controls()) {
    if (c->KeyboardReachable()) {
      list.push_back(c);
    }
  }
  std::stable_sort(list.begin(), list.end(), [](TControl* a, TControl* b) {
    return a->Accessible.KeyOrder < b->Accessible.KeyOrder;
  });
  return list;
}

std::vector<TControl*> TForm::AccessiblePictures() const {
  std::vector<TControl*> list;
  for (TControl* c : KeyboardPictures()) {
    if (c->AccessibleShown()) {
      list.push_back(c);
    }
  }
  for (TControl* c : Controls()) {
    if (!c->IsWindowed() && c->AccessibleShown() &&
        std::find(list.begin(), list.end(), c) == list.end()) {
      list.push_back(c);
    }
  }
  return list;
}

TRect TForm::FocusRingRect(const TControl& picture) {
  TRect r = picture.ClientRectInForm();
  return {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
}

void TForm::FocusPicture(TControl* picture) {
  if (picture != nullptr) {
    auto list = KeyboardPictures();
    if (std::find(list.begin(), list.end(), picture) == list.end()) {
      return;
    }
  }
  TControl* previous = std::exchange(focusedPicture_, picture);
  if (previous != nullptr) {
    Invalidate(FocusRingRect(*previous));
  }
  if (picture != nullptr) {
    Invalidate(FocusRingRect(*picture));
  }
  if (FormPeer() != nullptr) {
    FormPeer()->PictureFocusChanged(picture);
  }
  if (picture != nullptr) {
    return;
  }
  // Back to the page, or to the control that had the focus.
  for (TComponent* c : Components()) {
    auto* page = dynamic_cast<TWinControl*>(c);
    if (page != nullptr && page->Accessible.Role == TAccessibleRole::PageArea && page->Showing() &&
        page->Peer() != nullptr) {
      page->Peer()->SetFocus();
      return;
    }
  }
  if (activeControl_ != nullptr) {
    SetActiveControl(activeControl_);
  }
}

void TForm::PictureFocusLost() {
  if (TControl* previous = std::exchange(focusedPicture_, nullptr)) {
    Invalidate(FocusRingRect(*previous));
    if (FormPeer() != nullptr) {
      FormPeer()->PictureFocusChanged(nullptr);
    }
  }
}

bool TForm::PictureKey(WPARAM key, TShiftState shift) {
  const bool otherModifier =
      shift.contains(TShiftStateItem::ssCtrl) || shift.contains(TShiftStateItem::ssAlt);
  auto list = KeyboardPictures();
  if (list.empty() || otherModifier) {
    return false;
  }
  if (key == VK_F6) {
    FocusPicture(focusedPicture_ == nullptr ? list.front() : nullptr);
    return true;
  }
  if (focusedPicture_ == nullptr) {
    return false;
  }
  auto it = std::find(list.begin(), list.end(), focusedPicture_);
  const std::size_t at = it == list.end() ? 0 : static_cast<std::size_t>(it - list.begin());
  const std::size_t n = list.size();
  const bool backwards = shift.contains(TShiftStateItem::ssShift);
  switch (key) {
  case VK_TAB:
    FocusPicture(list[backwards ? (at + n - 1) % n : (at + 1) % n]);
    return true;
  case VK_RIGHT:
    FocusPicture(list[(at + 1) % n]);
    return true;
  case VK_LEFT:
    FocusPicture(list[(at + n - 1) % n]);
    return true;
  case VK_HOME:
    FocusPicture(list.front());
    return true;
  case VK_END:
    FocusPicture(list.back());
    return true;
  case VK_RETURN:
  case VK_SPACE:
    focusedPicture_->DoDefaultAction();
    return true;
  default:
    return false;
  }
}

void TForm::PaintFocusRing(Pixmap& target, const TRect& clip) const {
  if (focusedPicture_ == nullptr) {
    return;
  }
  const TRect r = FocusRingRect(*focusedPicture_);
  const int w = FocusRingWidth;
  const TRect sides[] = {{r.Left, r.Top, r.Right, r.Top + w},
                         {r.Left, r.Bottom - w, r.Right, r.Bottom},
                         {r.Left, r.Top + w, r.Left + w, r.Bottom - w},
                         {r.Right - w, r.Top + w, r.Right, r.Bottom - w}};
  for (const TRect& side : sides) {
    TRect part = side.Intersect(clip);
    if (!part.IsEmpty()) {
      FillRect(target, part, FocusRingColour);
    }
  }
}

// ---- The keyboard given back after a box ------------------------------------------

FocusReturn::FocusReturn() {
  const auto forms = Application->Forms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    if ((*it)->Visible && (*it)->Enabled()) {
      form_ = *it;
      picture_ = form_->FocusedPicture();
      return;
    }
  }
}

FocusReturn::~FocusReturn() {
  if (form_ == nullptr || !InForms(form_) || !form_->Visible || !form_->Enabled() ||
      form_->FormPeer() == nullptr) {
    return;
  }
  Application->Guard([this] {
    form_->FormPeer()->TakeFocusBack();
    if (picture_ != nullptr && form_->FocusedPicture() == picture_) {
      form_->FocusPicture(picture_);
    }
  });
}

} // namespace vcl
