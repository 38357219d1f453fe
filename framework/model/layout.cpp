/*
 * Turns a form's layout data into live controls. LoadLayout sets the form's own properties, then
 * creates each control in layout order with the form as owner and lets it take its values from its
 * entry through ApplyLayout, where each override runs its base class's part first. The bindings
 * supply handlers by name, receive the created controls in the form's fields and record which
 * names were asked for, so mismatches between layout and form raise Exception. Label links,
 * scaling to the screen, the window handle and OnCreate follow, in that order.
 */
#include "model/backend.h"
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

// Reads the resource into a new graphic that the caller owns. Any type other than exactly "GIF", a
// null one included, is read as a bitmap.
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

// Copies the keys out so that CheckAllUsed can walk two maps with different value types in one
// loop.
template <class Map> std::vector<std::string> KeysOf(const Map& map) {
  std::vector<std::string> keys;
  for (const auto& entry : map) {
    keys.push_back(entry.first);
  }
  return keys;
}

// Multiplies position and size by numerator/denominator. MulDiv rounds to the nearest whole
// number: at 16/13, a Left of 35 becomes 43 (43.08).
void ScaleControl(TControl& control, int numerator, int denominator) {
  control.SetBounds(MulDiv(control.Left, numerator, denominator),
                    MulDiv(control.Top, numerator, denominator),
                    MulDiv(control.Width, numerator, denominator),
                    MulDiv(control.Height, numerator, denominator));
}

} // namespace

// ---- What each kind of component takes from its layout entry ----------------

void TComponent::ApplyLayout(const ControlLayout& entry, const FormBindings&) {
  // Set before anything else, because later entries find their parent, and labels their control,
  // by this name.
  Name = Widen(entry.Name);
  Tag = entry.Tag;
}

void TControl::ApplyLayout(const ControlLayout& entry, const FormBindings& bindings) {
  TComponent::ApplyLayout(entry, bindings);
  // Controls sit on the form that owns them, or on a windowed control of it.
  auto* parent = dynamic_cast<TWinControl*>(
      entry.Parent != nullptr ? Owner()->FindComponent(Widen(entry.Parent)) : Owner());
  // Also reached when the parent is not a windowed control or comes later in the layout: a parent
  // must be listed before its children.
  if (parent == nullptr) {
    throw Exception(L"The form's layout places a control in a missing parent: " +
                    Widen(entry.Parent));
  }
  SetParent(parent);
  SetBounds(entry.Left, entry.Top, entry.Width, entry.Height);
  Cursor = entry.Cursor;
  Hint = TextOf(entry.Hint);
  ShowHint = entry.ShowHint;
  ParentShowHint = entry.ParentShowHint;
  // An entry without a handler name gets an empty handler; a name that is unknown or bound to
  // another event type raises Exception.
  OnClick = bindings.HandlerFor<TNotifyEvent>(entry.OnClick);
  OnMouseDown = bindings.HandlerFor<TMouseEvent>(entry.OnMouseDown);
  Accessible = entry.Accessible;
}

void TImage::ApplyLayout(const ControlLayout& entry, const FormBindings& bindings) {
  TControl::ApplyLayout(entry, bindings);
  Stretch = entry.Stretch;
  AutoSize = entry.AutoSize;
  if (entry.Picture.ResourceName != nullptr) {
    // Assign makes its own copy, so the loaded graphic may be destroyed at the end of this
    // statement.
    Picture()->Assign(LoadPicture(entry.Picture).get());
  }
}

void TWinControl::ApplyLayout(const ControlLayout& entry, const FormBindings& bindings) {
  TControl::ApplyLayout(entry, bindings);
  TabOrder = entry.TabOrder;
  Ctl3D = entry.Ctl3D;
  ParentCtl3D = entry.ParentCtl3D;
  ParentBackground = entry.ParentBackground;
  DoubleBuffered = entry.DoubleBuffered;
  ParentDoubleBuffered = entry.ParentDoubleBuffered;
}

void TPanel::ApplyLayout(const ControlLayout& entry, const FormBindings& bindings) {
  TWinControl::ApplyLayout(entry, bindings);
  Caption = TextOf(entry.Caption);
  BevelOuter = entry.BevelOuter;
}

void TLabel::ApplyLayout(const ControlLayout& entry, const FormBindings& bindings) {
  TWinControl::ApplyLayout(entry, bindings);
  Caption = TextOf(entry.Caption);
}

void TEdit::ApplyLayout(const ControlLayout& entry, const FormBindings& bindings) {
  TWinControl::ApplyLayout(entry, bindings);
  Text = TextOf(entry.Text);
}

void TBitBtn::ApplyLayout(const ControlLayout& entry, const FormBindings& bindings) {
  TWinControl::ApplyLayout(entry, bindings);
  Caption = TextOf(entry.Caption);
  if (entry.Picture.ResourceName != nullptr) {
    Glyph()->Assign(LoadPicture(entry.Picture).get());
  }
}

void TWebBrowser::ApplyLayout(const ControlLayout& entry, const FormBindings& bindings) {
  TWinControl::ApplyLayout(entry, bindings);
  OnDocumentComplete = bindings.HandlerFor<TWebBrowserDocumentComplete>(entry.OnDocumentComplete);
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

  Accessible = layout.Accessible;

  for (const ControlLayout& entry : layout.Controls) {
    TComponent* component = entry.Kind(this);
    // Must run before the next entry is created, since that entry may name this control as its
    // parent.
    component->ApplyLayout(entry, bindings);
    bindings.BindField(entry.Name, component);
  }
  // A label names a control that may come after it in the layout.
  for (const ControlLayout& entry : layout.Controls) {
    if (entry.FocusControl == nullptr) {
      continue;
    }
    auto* label = dynamic_cast<TLabel*>(FindComponent(Widen(entry.Name)));
    auto* named = dynamic_cast<TWinControl*>(FindComponent(Widen(entry.FocusControl)));
    // Raised as well when the entry with FocusControl is not a label, or when the control it names
    // has no window.
    if (label == nullptr || named == nullptr) {
      throw Exception(L"The form's layout lets a label name a missing control: " +
                      Widen(entry.FocusControl));
    }
    label->FocusControl = named;
  }
  // Only valid here, after every handler and control name of the layout has been looked up.
  bindings.CheckAllUsed();

  ScaleForResolution(layout.PixelsPerInch, layout.TextHeight);
  CreateHandle();
  if (OnCreate) {
    Application->Guard([this] { OnCreate(this); });
  }
}

// Scales the font by the ratio of the resolutions, but sizes and positions by the ratio of
// measured text height to design text height. From 96 to 120 pixels per inch, a font height of -11
// becomes -14; if its text then measures 16 against a design height of 13, a client width of 650
// becomes 800.
void TForm::ScaleForResolution(int designPixelsPerInch, int designTextHeight) {
  int screen = backend::TheBackend().ScreenPixelsPerInch();
  // The test uses the design value passed in, not PixelsPerInch, so a second call with the same
  // arguments would scale again.
  if (screen == designPixelsPerInch || designPixelsPerInch <= 0 || designTextHeight <= 0) {
    return;
  }
  TFont font = Font;
  font.Height = MulDiv(font.Height, screen, designPixelsPerInch);
  Font = font;
  PixelsPerInch = screen;
  // Measured with the font already scaled; the old font would give the wrong ratio for everything
  // below.
  int textHeight = backend::TheBackend().TextHeight(Font);
  ClientWidth = MulDiv(ClientWidth, textHeight, designTextHeight);
  ClientHeight = MulDiv(ClientHeight, textHeight, designTextHeight);
  // The form owns nested controls too, so this one flat pass scales each control once; components
  // that are not controls are skipped.
  for (TComponent* component : Components()) {
    if (auto* control = dynamic_cast<TControl*>(component)) {
      ScaleControl(*control, textHeight, designTextHeight);
    }
  }
}

} // namespace vcl
