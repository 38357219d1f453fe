#include "backend.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"

namespace vcl {
namespace {

String Widen(const char* text) {
  return text != nullptr ? FromUtf8(text) : String();
}

std::unique_ptr<TGraphic> LoadPicture(const PictureRef& ref) {
  TResourceStream stream(HInstance, Widen(ref.ResourceName), Widen(ref.ResourceType).c_str());
  std::unique_ptr<TGraphic> graphic;
  if (Widen(ref.ResourceType) == L"GIF") {
    graphic = std::make_unique<TGIFImage>();
  } else {
    graphic = std::make_unique<TBitmap>();
  }
  graphic->LoadFromStream(stream);
  return graphic;
}

TComponent* CreateComponent(ControlKind kind, TComponent* owner) {
  switch (kind) {
  case ControlKind::Image:
    return new TImage(owner);
  case ControlKind::Panel:
    return new TPanel(owner);
  case ControlKind::WebBrowser:
    return new TWebBrowser(owner);
  case ControlKind::Label:
    return new TLabel(owner);
  case ControlKind::Edit:
    return new TEdit(owner);
  case ControlKind::BitBtn:
    return new TBitBtn(owner);
  case ControlKind::FileOpenDialog:
    return new TFileOpenDialog(owner);
  }
  throw Exception(L"Unknown control kind");
}

void Configure(TControl& control, const ControlLayout& spec, const FormBindings& bindings) {
  control.SetBounds(spec.Left, spec.Top, spec.Width, spec.Height);
  control.Cursor = spec.Cursor;
  control.Hint = spec.Hint != nullptr ? spec.Hint : L"";
  control.ShowHint = spec.ShowHint;
  control.ParentShowHint = spec.ParentShowHint;
  control.OnClick = bindings.HandlerFor<TNotifyEvent>(spec.OnClick);
  control.OnMouseDown = bindings.HandlerFor<TMouseEvent>(spec.OnMouseDown);

  if (auto* win = dynamic_cast<TWinControl*>(&control)) {
    win->TabOrder = spec.TabOrder;
    win->Ctl3D = spec.Ctl3D;
    win->ParentCtl3D = spec.ParentCtl3D;
    win->ParentBackground = spec.ParentBackground;
    win->DoubleBuffered = spec.DoubleBuffered;
    win->ParentDoubleBuffered = spec.ParentDoubleBuffered;
  }
  const wchar_t* caption = spec.Caption != nullptr ? spec.Caption : L"";
  if (auto* image = dynamic_cast<TImage*>(&control)) {
    image->Stretch = spec.Stretch;
    image->AutoSize = spec.AutoSize;
    if (spec.Picture.ResourceName != nullptr) {
      auto graphic = LoadPicture(spec.Picture);
      image->Picture()->Assign(graphic.get());
    }
  } else if (auto* panel = dynamic_cast<TPanel*>(&control)) {
    panel->Caption = caption;
    panel->BevelOuter = spec.BevelOuter;
  } else if (auto* label = dynamic_cast<TLabel*>(&control)) {
    label->Caption = caption;
  } else if (auto* edit = dynamic_cast<TEdit*>(&control)) {
    edit->Text = spec.Text != nullptr ? spec.Text : L"";
  } else if (auto* button = dynamic_cast<TBitBtn*>(&control)) {
    button->Caption = caption;
    if (spec.Picture.ResourceName != nullptr) {
      auto graphic = LoadPicture(spec.Picture);
      button->Glyph()->Assign(graphic.get());
    }
  } else if (auto* browser = dynamic_cast<TWebBrowser*>(&control)) {
    browser->OnDocumentComplete =
        bindings.HandlerFor<TWebBrowserDocumentComplete>(spec.OnDocumentComplete);
  }
}

void ScaleControl(TControl& control, int numerator, int denominator) {
  control.SetBounds(MulDiv(control.Left, numerator, denominator),
                    MulDiv(control.Top, numerator, denominator),
                    MulDiv(control.Width, numerator, denominator),
                    MulDiv(control.Height, numerator, denominator));
}

} // namespace

void FormBindings::BindField(const char* name, TComponent* component) const {
  auto it = fields_.find(name);
  if (it != fields_.end() && !it->second(component)) {
    Missing("field of the right type", name);
  }
}

void FormBindings::Missing(const char* what, const char* name) {
  throw Exception(L"The form's layout names a " + Widen(what) + L" it does not have: " +
                  Widen(name));
}

void TForm::LoadLayout(const FormLayout& layout, const FormBindings& bindings) {
  Name = Widen(layout.Name);
  Caption = layout.Caption;
  BorderStyle = layout.BorderStyle;
  ClientWidth = layout.ClientWidth;
  ClientHeight = layout.ClientHeight;
  Color = layout.Color;
  Font = layout.Font;
  Position = layout.Position;
  PixelsPerInch = layout.PixelsPerInch;
  OnCreate = bindings.HandlerFor<TNotifyEvent>(layout.OnCreate);
  OnClose = bindings.HandlerFor<TCloseEvent>(layout.OnClose);
  OnMouseDown = bindings.HandlerFor<TMouseEvent>(layout.OnMouseDown);

  for (const ControlLayout& spec : layout.Controls) {
    TComponent* component = CreateComponent(spec.Kind, this);
    component->Name = Widen(spec.Name);
    component->Tag = spec.Tag;
    if (auto* control = dynamic_cast<TControl*>(component)) {
      TWinControl* parent = this;
      if (spec.Parent != nullptr) {
        parent = dynamic_cast<TWinControl*>(FindComponent(Widen(spec.Parent)));
        if (parent == nullptr) {
          throw Exception(L"The form's layout places a control in a missing parent: " +
                          Widen(spec.Parent));
        }
      }
      control->SetParent(parent);
      Configure(*control, spec, bindings);
    }
    bindings.BindField(spec.Name, component);
  }

  ScaleForResolution(layout.PixelsPerInch, layout.TextHeight);
  CreateHandle();
  if (OnCreate) {
    Application->Guard([this] { OnCreate(this); });
  }
}

void TForm::ScaleForResolution(int designPixelsPerInch, int designTextHeight) {
  int screen = backend::TheBackend().ScreenPixelsPerInch();
  if (screen == designPixelsPerInch || designPixelsPerInch <= 0 || designTextHeight <= 0) {
    return;
  }
  TFont font = Font;
  font.Height = MulDiv(font.Height, screen, designPixelsPerInch);
  Font = font;
  PixelsPerInch = screen;
  int textHeight = backend::TheBackend().TextHeight(Font);
  ClientWidth = MulDiv(ClientWidth, textHeight, designTextHeight);
  ClientHeight = MulDiv(ClientHeight, textHeight, designTextHeight);
  for (TComponent* component : Components()) {
    if (auto* control = dynamic_cast<TControl*>(component)) {
      ScaleControl(*control, textHeight, designTextHeight);
    }
  }
}

} // namespace vcl
