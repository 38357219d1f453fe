// A form's stored layout: its properties and its controls as data, with the
// handlers and fields they bind to named as text.
#pragma once

#include "vcl/controls.h"
#include "vcl/shdocvw.h"

#include <map>
#include <set>
#include <variant>
#include <vector>

namespace vcl {

class TForm;
enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TPosition {
  poDesigned,
  poDefault,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;

// What a layout's entry is: the class of the component it creates, written
// KindOf<TPanel>. A new kind of control needs no list of kinds here.
using ComponentKind = TComponent* (*)(TComponent* owner);
template <class C> TComponent* KindOf(TComponent* owner) {
  return new C(owner);
}

// A picture stored with the layout: a resource of the program.
struct PictureRef {
  const char* ResourceName = nullptr;
  const char* ResourceType = nullptr;
};

struct ControlLayout {
  const char* Name = "";
  ComponentKind Kind = KindOf<TImage>;
  const char* Parent = nullptr; // nullptr: the form
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  std::intptr_t Tag = 0;
  TCursor Cursor = crDefault;
  const wchar_t* Caption = nullptr;
  const wchar_t* Text = nullptr;
  const wchar_t* Hint = nullptr;
  bool ShowHint = false;
  bool ParentShowHint = true;
  int TabOrder = -1;
  bool Stretch = false;
  bool AutoSize = false;
  PictureRef Picture = {}; // an image's picture or a button's glyph
  TBevelCut BevelOuter = TBevelCut::bvRaised;
  bool Ctl3D = true;
  bool ParentCtl3D = true;
  bool ParentBackground = true;
  bool DoubleBuffered = false;
  bool ParentDoubleBuffered = true;
  const char* OnClick = nullptr;
  const char* OnMouseDown = nullptr;
  const char* OnDocumentComplete = nullptr;
  const char* FocusControl = nullptr; // a label: the control it names
  TAccessibility Accessible = {};
};

struct FormLayout {
  const char* Name = "";
  const wchar_t* Caption = L"";
  TBorderStyle BorderStyle = TBorderStyle::bsSizeable;
  int ClientWidth = 0;
  int ClientHeight = 0;
  TColor Color = clBtnFace;
  TFont Font = {};
  TPosition Position = TPosition::poDesigned;
  int PixelsPerInch = 96;
  int TextHeight = 13;
  const char* OnCreate = nullptr;
  const char* OnClose = nullptr;
  const char* OnMouseDown = nullptr;
  TAccessibility Accessible = {};
  std::vector<ControlLayout> Controls;
};

// What a form class offers its layout: fields to receive the created
// controls, and handlers to be bound by name.
class FormBindings {
public:
  using Handler = std::variant<TNotifyEvent, TMouseEvent, TCloseEvent, TWebBrowserDocumentComplete>;

  template <class C> FormBindings& Field(const char* name, C*& field) {
    fields_[name] = [&field](TComponent* component) {
      field = dynamic_cast<C*>(component);
      return field != nullptr;
    };
    return *this;
  }

  template <class F> FormBindings& On(const char* name, F* form, void (F::*method)(TObject*)) {
    handlers_[name] = TNotifyEvent([form, method](TObject* s) { (form->*method)(s); });
    return *this;
  }
  template <class F>
  FormBindings& On(const char* name, F* form,
                   void (F::*method)(TObject*, TMouseButton, TShiftState, int, int)) {
    handlers_[name] = TMouseEvent([form, method](TObject* s, TMouseButton b, TShiftState sh, int x,
                                                 int y) { (form->*method)(s, b, sh, x, y); });
    return *this;
  }
  template <class F>
  FormBindings& On(const char* name, F* form, void (F::*method)(TObject*, TCloseAction&)) {
    handlers_[name] =
        TCloseEvent([form, method](TObject* s, TCloseAction& a) { (form->*method)(s, a); });
    return *this;
  }
  template <class F>
  FormBindings& On(const char* name, F* form,
                   void (F::*method)(TObject*, IDispatch*, const String&)) {
    handlers_[name] = TWebBrowserDocumentComplete(
        [form, method](TObject* s, IDispatch* d, const String& u) { (form->*method)(s, d, u); });
    return *this;
  }

  // Both raise Exception when the layout names what the form does not offer.
  template <class E> E HandlerFor(const char* name) const {
    if (name == nullptr) {
      return {};
    }
    used_.insert(name);
    auto it = handlers_.find(name);
    if (it == handlers_.end() || !std::holds_alternative<E>(it->second)) {
      Missing("handler", name);
    }
    return std::get<E>(it->second);
  }
  void BindField(const char* name, TComponent* component) const;
  // Once the layout is loaded: raises Exception naming a field or handler the
  // form offers that its layout never named.
  void CheckAllUsed() const;

private:
  [[noreturn]] static void Missing(const char* what, const char* name);

  std::map<std::string, std::function<bool(TComponent*)>> fields_;
  std::map<std::string, Handler> handlers_;
  mutable std::set<std::string> used_; // the names the layout asked for
};

} // namespace vcl
