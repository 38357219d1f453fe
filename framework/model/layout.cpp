#include "backend.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"

namespace vcl {
namespace {

String Widen(const char* text) {
  return text != nullptr ? FromUtf8(text) : String();
}

// A text of a layout entry, or none.
String TextOf(const wchar_t* text) {
  return text != nullptr ? text : L"";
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

template <class Map> std::vector<std::string> KeysOf(const Map& map) {
  std::vector<std::string> keys;
  for (const auto& entry : map) {
    keys.push_back(entry.first);
  }
  return keys;
}

void ScaleControl(TControl& control, int numerator, int denominator) {
  control.SetBounds(MulDiv(control.Left, numerator, denominator),
                    MulDiv(control.Top, numerator, denominator),
                    MulDiv(control.Width, numerator, denominator),
                    MulDiv(control.Height, numerator, denominator));
}

} // namespace

// ---- What each kind of component takes from its layout entry ----------------

void TComponent::ApplyLayout(const ControlLayout& spec, const FormBindings&) {
  Name = Widen(spec.Name);
  Tag = spec.Tag;
}

void TControl::ApplyLayout(const ControlLayout& spec, const FormBindings& bindings) {
  TComponent::ApplyLayout(spec, bindings);
  // Controls sit on the form that owns them, or on a windowed control of it.
  auto* parent = dynamic_cast<TWinControl*>(
      spec.Parent != nullptr ? Owner()->FindComponent(Widen(spec.Parent)) : Owner());
  if (parent == nullptr) {
    throw Exception(L"The form's layout places a control in a missing parent: " +
                    Widen(spec.Parent));
  }
  SetParent(parent);
  SetBounds(spec.Left, spec.Top, spec.Width, spec.Height);
  Cursor = spec.Cursor;
  Hint = TextOf(spec.Hint);
  ShowHint = spec.ShowHint;
  ParentShowHint = spec.ParentShowHint;
  OnClick = bindings.HandlerFor<TNotifyEvent>(spec.OnClick);
  OnMouseDown = bindings.HandlerFor<TMouseEvent>(spec.OnMouseDown);
}

void TImage::ApplyLayout(const ControlLayout& spec, const FormBindings& bindings) {
  TControl::ApplyLayout(spec, bindings);
  Stretch = spec.Stretch;
  AutoSize = spec.AutoSize;
  if (spec.Picture.ResourceName != nullptr) {
    Picture()->Assign(LoadPicture(spec.Picture).get());
  }
}

void TWinControl::ApplyLayout(const ControlLayout& spec, const FormBindings& bindings) {
  TControl::ApplyLayout(spec, bindings);
  TabOrder = spec.TabOrder;
  Ctl3D = spec.Ctl3D;
  ParentCtl3D = spec.ParentCtl3D;
  ParentBackground = spec.ParentBackground;
  DoubleBuffered = spec.DoubleBuffered;
  ParentDoubleBuffered = spec.ParentDoubleBuffered;
}

void TPanel::ApplyLayout(const ControlLayout& spec, const FormBindings& bindings) {
  TWinControl::ApplyLayout(spec, bindings);
  Caption = TextOf(spec.Caption);
  BevelOuter = spec.BevelOuter;
}

void TLabel::ApplyLayout(const ControlLayout& spec, const FormBindings& bindings) {
  TWinControl::ApplyLayout(spec, bindings);
  Caption = TextOf(spec.Caption);
}

void TEdit::ApplyLayout(const ControlLayout& spec, const FormBindings& bindings) {
  TWinControl::ApplyLayout(spec, bindings);
  Text = TextOf(spec.Text);
}

void TBitBtn::ApplyLayout(const ControlLayout& spec, const FormBindings& bindings) {
  TWinControl::ApplyLayout(spec, bindings);
  Caption = TextOf(spec.Caption);
  if (spec.Picture.ResourceName != nullptr) {
    Glyph()->Assign(LoadPicture(spec.Picture).get());
  }
}

void TWebBrowser::ApplyLayout(const ControlLayout& spec, const FormBindings& bindings) {
  TWinControl::ApplyLayout(spec, bindings);
  OnDocumentComplete = bindings.HandlerFor<TWebBrowserDocumentComplete>(spec.OnDocumentComplete);
}

// ---- Bindings ----------------------------------------------------------------

void FormBindings::BindField(const char* name, TComponent* component) const {
  used_.insert(name);
  auto it = fields_.find(name);
  if (it != fields_.end() && !it->second(component)) {
    Missing("field of the right type", name);
  }
}

void FormBindings::CheckAllUsed() const {
  for (const auto& names : {KeysOf(fields_), KeysOf(handlers_)}) {
    for (const std::string& name : names) {
      if (!used_.contains(name)) {
        throw Exception(L"The form binds a name its layout does not have: " + FromUtf8(name));
      }
    }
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
    TComponent* component = spec.Kind(this);
    component->ApplyLayout(spec, bindings);
    bindings.BindField(spec.Name, component);
  }
  bindings.CheckAllUsed();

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
