#include "vcl/controls.h"
#include "model/backend.h"
#include "vcl/forms.h"

#include <algorithm>

namespace vcl {

// ---- TControl -------------------------------------------------------------

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl() {
  if (postedAction_ != 0) {
    backend::TheBackend().StopTimer(postedAction_);
  }
  SetParent(nullptr);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent_ == parent) {
    return;
  }
  if (parent_ != nullptr) {
    InvalidateInForm();
    auto& list = parent_->controls_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  }
  parent_ = parent;
  if (parent_ != nullptr) {
    parent_->controls_.push_back(this);
    InvalidateInForm();
  }
}

TForm* TControl::ParentForm() const {
  const TControl* c = this;
  while (c != nullptr) {
    if (auto* form = dynamic_cast<const TForm*>(c)) {
      return const_cast<TForm*>(form);
    }
    c = c->parent_;
  }
  return nullptr;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  Left = left;
  Top = top;
  Width = width;
  Height = height;
}

TRect TControl::ClientRectInForm() const {
  TRect r = BoundsRect();
  for (const TControl* p = parent_; p != nullptr && dynamic_cast<const TForm*>(p) == nullptr;
       p = p->parent_) {
    r.Left += p->Left;
    r.Right += p->Left;
    r.Top += p->Top;
    r.Bottom += p->Top;
  }
  return r;
}

bool TControl::Showing() const {
  for (const TControl* c = this; c != nullptr; c = c->parent_) {
    if (!c->Visible) {
      return false;
    }
  }
  return true;
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseDown) {
    OnMouseDown(this, button, shift, x, y);
  }
}

void TControl::Click() {
  if (OnClick) {
    OnClick(this);
  }
}

void TControl::PropertyChanged(const void* property) {
  if (property == &Left || property == &Top || property == &Width || property == &Height ||
      property == &Visible) {
    BoundsChanged();
  }
}

void TControl::BoundsChanged() {
  InvalidateInForm();
}

void TControl::InvalidateInForm() {
  // A graphic control repaints where it was and where it is now.
  TForm* form = ParentForm();
  if (form == nullptr || form == this || IsWindowed()) {
    return;
  }
  TRect now = ClientRectInForm();
  if (lastPainted_ != now) {
    form->Invalidate(lastPainted_);
  }
  form->Invalidate(now);
  lastPainted_ = now;
}

// ---- TImage ---------------------------------------------------------------

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
  picture_.OnChange = [this] { PictureChanged(); };
}

TImage::~TImage() {
  picture_.OnChange = nullptr;
}

void TImage::Paint(Pixmap& target, const TRect& clip) const {
  const TGraphic* graphic = picture_.Graphic();
  if (graphic == nullptr || graphic->IsEmpty()) {
    return;
  }
  TRect area = ClientRectInForm();
  TRect dest = Stretch ? area : Bounds(area.Left, area.Top, graphic->Width(), graphic->Height());
  graphic->Draw(target, dest, clip.Intersect(area));
}

void TImage::PropertyChanged(const void* property) {
  if ((property == &Width || property == &Height || property == &AutoSize) && AutoSize &&
      picture_.Graphic() != nullptr && !picture_.Graphic()->IsEmpty()) {
    Width.SetQuietly(picture_.Width());
    Height.SetQuietly(picture_.Height());
  }
  TControl::PropertyChanged(property);
  if (property == &Stretch || property == &AutoSize) {
    InvalidateInForm();
  }
}

void TImage::BoundsChanged() {
  TGraphicControl::BoundsChanged();
  ShowingChanged();
}

void TImage::PictureChanged() {
  if (AutoSize && picture_.Graphic() != nullptr && !picture_.Graphic()->IsEmpty()) {
    Width.SetQuietly(picture_.Width());
    Height.SetQuietly(picture_.Height());
  }
  ShowingChanged();
  InvalidateInForm();
}

void TImage::ShowingChanged() {
  if (auto* gif = dynamic_cast<TGIFImage*>(picture_.Graphic())) {
    gif->SetShown(CanBeSeen());
  }
  // The accessibility layer hears of a picture that came or went (the busy
  // indicator covered by the loaded page).
  bool shown = AccessibleShown();
  if (shown != accessibleShown_) {
    accessibleShown_ = shown;
    TForm* form = ParentForm();
    if (form != nullptr && form->FormPeer() != nullptr) {
      form->FormPeer()->AccessibleChanged(*this);
    }
  }
}

bool TImage::CanBeSeen() const {
  TForm* form = ParentForm();
  if (!Showing() || form == nullptr || !form->Visible ||
      form->WindowState == TWindowState::wsMinimized) {
    return false;
  }
  const TWinControl* parent = Parent();
  TRect parentArea = parent == form ? Bounds(0, 0, form->ClientWidth, form->ClientHeight)
                                    : Bounds(0, 0, parent->Width, parent->Height);
  TRect visible = BoundsRect().Intersect(parentArea);
  if (visible.IsEmpty()) {
    return false;
  }
  // Every windowed control beside a picture lies above it.
  return std::none_of(parent->Controls().begin(), parent->Controls().end(), [&](TControl* c) {
    return c->IsWindowed() && c->Showing() && c->BoundsRect().Intersect(visible) == visible;
  });
}

// ---- TWinControl ----------------------------------------------------------

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  for (TControl* child : controls_) {
    child->parent_ = nullptr;
  }
  controls_.clear();
  DestroyHandle();
}

HWND TWinControl::Handle() {
  return peer_ ? peer_->Handle() : nullptr;
}

void TWinControl::CreateHandle() {
  if (peer_) {
    return;
  }
  peer_ = CreatePeer();
  peer_->SetBounds(BoundsRect());
  for (TControl* child : controls_) {
    if (auto* win = dynamic_cast<TWinControl*>(child)) {
      win->CreateHandle();
    }
  }
  peer_->SetVisible(Visible);
}

void TWinControl::DestroyHandle() {
  peer_.reset();
}

bool TWinControl::Focused() const {
  TForm* form = ParentForm();
  return form != nullptr && form->ActiveControl() == this;
}

void TWinControl::SetFocus() {
  if (TForm* form = ParentForm()) {
    form->SetActiveControl(this);
  }
}

bool TWinControl::KeyDown(WPARAM) {
  return false;
}

void TWinControl::PropertyChanged(const void* property) {
  TControl::PropertyChanged(property);
}

void TWinControl::BoundsChanged() {
  if (peer_) {
    peer_->SetBounds(BoundsRect());
    peer_->SetVisible(Visible);
  }
  // The window may now cover a picture, or no longer cover it.
  if (TForm* form = ParentForm()) {
    form->CheckPicturesSeen();
  }
}

// ---- Panel, label, edit box, button -----------------------------------------

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {}
TPanel::~TPanel() = default;

void TPanel::PropertyChanged(const void* property) {
  if (Peer() != nullptr && property == &Color) {
    Peer()->SetColor(ColorToRGB(Color));
  }
  TWinControl::PropertyChanged(property);
}

std::unique_ptr<backend::ControlPeer> TPanel::CreatePeer() {
  auto peer = backend::TheBackend().CreatePanelPeer(*this, *Parent()->Peer());
  peer->SetColor(ColorToRGB(Color));
  return peer;
}

TLabel::TLabel(TComponent* owner) : TWinControl(owner) {}
TLabel::~TLabel() = default;

void TLabel::PropertyChanged(const void* property) {
  if (Peer() != nullptr && property == &Caption) {
    Peer()->SetText(Caption);
  }
  TWinControl::PropertyChanged(property);
}

std::unique_ptr<backend::ControlPeer> TLabel::CreatePeer() {
  auto peer = backend::TheBackend().CreateLabelPeer(*this, *Parent()->Peer());
  peer->SetText(Caption);
  return peer;
}

TEdit::TEdit(TComponent* owner) : TWinControl(owner) {}
TEdit::~TEdit() = default;

void TEdit::PropertyChanged(const void* property) {
  if (Peer() != nullptr && property == &Text) {
    Peer()->SetText(Text);
  }
  TWinControl::PropertyChanged(property);
}

std::unique_ptr<backend::ControlPeer> TEdit::CreatePeer() {
  auto peer = backend::TheBackend().CreateEditPeer(*this, *Parent()->Peer());
  peer->SetText(Text);
  return peer;
}

TBitBtn::TBitBtn(TComponent* owner) : TWinControl(owner) {
  glyph_.OnChange = [this] {
    if (Peer() != nullptr) {
      Peer()->SetGlyph(GlyphPicture());
    }
  };
}

TBitBtn::~TBitBtn() {
  glyph_.OnChange = nullptr;
}

Pixmap TBitBtn::GlyphPicture() const {
  const TGraphic* glyph = glyph_.Graphic();
  if (glyph == nullptr || glyph->IsEmpty()) {
    return {};
  }
  const TRect all = Bounds(0, 0, glyph->Width(), glyph->Height());
  Pixmap picture(glyph->Width(), glyph->Height());
  glyph->Draw(picture, all, all);
  // A bitmap without an alpha channel marks its transparent colour with its
  // bottom-left pixel, as glyph buttons have always read it.
  auto* bitmap = dynamic_cast<const TBitmap*>(glyph);
  if (bitmap != nullptr && bitmap->BitsPerPixel() < 32) {
    const std::uint32_t transparent = picture.Pixel(0, picture.Height() - 1);
    for (int y = 0; y < picture.Height(); ++y) {
      std::uint32_t* row = picture.Row(y);
      std::replace(row, row + picture.Width(), transparent, std::uint32_t{0});
    }
  }
  return picture;
}

bool TBitBtn::KeyDown(WPARAM key) {
  if (key == VK_RETURN || key == VK_SPACE) {
    Click();
    return true;
  }
  return false;
}

void TBitBtn::PropertyChanged(const void* property) {
  if (Peer() != nullptr && property == &Caption) {
    Peer()->SetText(Caption);
  }
  TWinControl::PropertyChanged(property);
}

std::unique_ptr<backend::ControlPeer> TBitBtn::CreatePeer() {
  auto peer = backend::TheBackend().CreateButtonPeer(*this, *Parent()->Peer());
  peer->SetText(Caption);
  peer->SetGlyph(GlyphPicture());
  return peer;
}

} // namespace vcl
