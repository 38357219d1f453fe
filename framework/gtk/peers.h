// The native windows of the GTK backend: a GtkWindow per form, widgets inside
// GtkLayouts for the controls, a WebKitWebView for the browser.
#pragma once

#include "gobject_ref.h"
#include "model/backend.h"

#include <gtk/gtk.h>

namespace vcl::gtk {

// A peer whose window holds child controls, placed in its GtkLayout. (A
// GtkLayout keeps its own size whatever its children do; the panel parked
// below the window must not make the window grow.)
class Container {
public:
  virtual GtkLayout* ChildLayout() const = 0;

protected:
  ~Container() = default;
};

// What every child control's window is: a widget at a place in its parent's
// layout, marked with the control's node. The node exists from the start; the
// widget may come later (the web view), and then takes the place and
// visibility given so far.
class ChildWidget {
public:
  ChildWidget(GtkWidget* widget, TWinControl& control, backend::ControlPeer& parent);
  // Without its widget yet: see Attach.
  ChildWidget(TWinControl& control, backend::ControlPeer& parent);
  ~ChildWidget();
  ChildWidget(const ChildWidget&) = delete;
  ChildWidget& operator=(const ChildWidget&) = delete;

  // Takes the new widget and puts it in the layout, at the place and with the
  // visibility given so far.
  void Attach(GtkWidget* widget);
  // nullptr until attached.
  GtkWidget* Widget() const { return widget_.Get(); }
  // The parent's GtkLayout, whose size request is the parent's client area.
  GtkWidget* ParentLayout() const { return parentLayout_.Get(); }
  HWND Handle() const { return const_cast<HWND__*>(&node_); }
  // In the parent's client coordinates.
  void SetBounds(const TRect& rect);
  void SetVisible(bool visible);

private:
  HWND__ node_;
  GObjectRef<GtkWidget> parentLayout_;
  GObjectRef<GtkWidget> widget_;
  TRect bounds_;
  bool visible_ = false;
};

std::unique_ptr<backend::FormPeer> CreateFormWindow(TForm& form);
// The GtkWindow of a form whose window exists, else nullptr.
GtkWindow* NativeWindowOf(const TForm& form);
std::unique_ptr<backend::ControlPeer> CreatePanelWidget(TPanel& panel,
                                                        backend::ControlPeer& parent);
std::unique_ptr<backend::ControlPeer> CreateLabelWidget(TLabel& label,
                                                        backend::ControlPeer& parent);
std::unique_ptr<backend::ControlPeer> CreateEditWidget(TEdit& edit, backend::ControlPeer& parent);
// A push button with its glyph left of the caption.
std::unique_ptr<backend::ControlPeer> CreateGlyphButtonWidget(TBitBtn& button,
                                                              backend::ControlPeer& parent);
std::unique_ptr<backend::BrowserPeer> CreateBrowserView(TWebBrowser& browser,
                                                        backend::ControlPeer& parent);

} // namespace vcl::gtk
