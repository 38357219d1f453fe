// The windowed controls inside a form: panel, label, edit box, glyph button.
#include "control_style.h"
#include "peers.h"
#include "pixbufs.h"

#include <pango/pangocairo.h>

namespace vcl::gtk {
namespace {

// A control outside any form gets a default font. The result is a reference, so it is read at once
// and not kept.
const TFont& FontOf(TWinControl& control) {
  static const TFont standard;
  TForm* form = control.ParentForm();
  return form != nullptr ? form->Font() : standard;
}

class LabelWidget;

// The label that names a control (TLabel::FocusControl), if its window exists.
GtkWidget* LabelWidgetNaming(const TWinControl& control);

// The model's accessible name and description; a label that names the
// control is tied to it (labelled-by and label-for relations).
void NameForScreenReaders(GtkWidget* widget, const TWinControl& control) {
  // Empty names and descriptions are skipped, which leaves whatever GTK itself provides for the
  // widget.
  AtkObject* accessible = gtk_widget_get_accessible(widget);
  if (String name = control.AccessibleName(); !name.empty()) {
    atk_object_set_name(accessible, ToUtf8(name).c_str());
  }
  if (String description = control.AccessibleDescription(); !description.empty()) {
    atk_object_set_description(accessible, ToUtf8(description).c_str());
  }
  // The tie is made only while the control's own peer is being constructed, so the label's peer
  // has to exist by then.
  if (GtkWidget* label = LabelWidgetNaming(control)) {
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), widget);
    AtkObject* labelAccessible = gtk_widget_get_accessible(label);
    // ATK does not add the opposite relation by itself, so both directions are set.
    atk_object_add_relationship(accessible, ATK_RELATION_LABELLED_BY, labelAccessible);
    atk_object_add_relationship(labelAccessible, ATK_RELATION_LABEL_FOR, accessible);
  }
}

// A panel: a layout of its own for its children, filled with its colour and
// its caption centred, as a panel without bevel shows them.
class PanelWidget final : public backend::ControlPeer, public Container {
public:
  PanelWidget(TPanel& panel, backend::ControlPeer& parent)
      : panel_(panel), child_(gtk_layout_new(nullptr, nullptr), panel, parent) {
    // A layout does not ask for button events by default; without this mask, clicks on the panel's
    // face would not be delivered to it.
    gtk_widget_add_events(child_.Widget(), GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    signals_.Connect(child_.Widget(), "draw", G_CALLBACK(&PanelWidget::OnDraw), this);
  }
  HWND Handle() const override { return child_.Handle(); }
  // This is where ChildWidget puts the controls whose parent is this panel, so their coordinates
  // count from the panel's own corner.
  GtkLayout* ChildLayout() const override { return GTK_LAYOUT(child_.Widget()); }
  void SetBounds(const TRect& rect) override { child_.SetBounds(rect); }
  void SetVisible(bool visible) override { child_.SetVisible(visible); }
  // The argument is not needed: OnDraw reads the caption from the model each time, so a repaint is
  // enough.
  void SetText(const String&) override { gtk_widget_queue_draw(child_.Widget()); }
  void SetColor(TColor rgb) override {
    color_ = rgb;
    gtk_widget_queue_draw(child_.Widget());
  }

private:
  // Paints the face first and the caption over it. Colour and caption are both looked up at
  // drawing time, so setters only have to queue a redraw.
  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self) {
    auto* me = static_cast<PanelWidget*>(self);
    GdkRGBA colour = RgbaFor(me->color_);
    gdk_cairo_set_source_rgba(cr, &colour);
    cairo_paint(cr);
    std::string caption = ToUtf8(me->panel_.Caption);
    if (!caption.empty()) {
      auto layout =
          GObjectRef<PangoLayout>::Take(gtk_widget_create_pango_layout(widget, caption.c_str()));
      int width = 0, height = 0;
      pango_layout_get_pixel_size(layout.Get(), &width, &height);
      GdkRGBA text = RgbaFor(ColorToRGB(clWindowText));
      gdk_cairo_set_source_rgba(cr, &text);
      // A caption 80 px wide in a panel of 200 starts at x = 60. One wider than the panel gets a
      // negative start and is cut at both sides.
      cairo_move_to(cr, (gtk_widget_get_allocated_width(widget) - width) / 2,
                    (gtk_widget_get_allocated_height(widget) - height) / 2);
      pango_cairo_show_layout(cr, layout.Get());
    }
    return FALSE; // the children draw on top
  }

  TPanel& panel_;
  ChildWidget child_;
  TColor color_ = 0xF0F0F0;
  // Declared last and so destroyed first, while the widget held by child_ still exists.
  SignalConnections signals_;
};

// A static text whose content arrives through SetText. It sets up no screen reader relations
// itself; the control it names does that through LabelWidgetNaming.
class LabelWidget final : public backend::ControlPeer {
public:
  LabelWidget(TLabel& label, backend::ControlPeer& parent)
      : child_(gtk_label_new(nullptr), label, parent) {
    // GTK centres label text by default; 0 on both axes puts it in the top left corner of the
    // bounds.
    gtk_label_set_xalign(GTK_LABEL(child_.Widget()), 0);
    gtk_label_set_yalign(GTK_LABEL(child_.Widget()), 0);
    ApplyControlStyle(child_.Widget(), FontOf(label));
    // The form paints its own fixed face colour: the text takes the form's
    // fixed colour too, never a theme's (light text on the light face).
    ApplyTextColour(child_.Widget(), ColorToRGB(FontOf(label).Color));
  }
  GtkWidget* Widget() const { return child_.Widget(); }
  HWND Handle() const override { return child_.Handle(); }
  void SetBounds(const TRect& rect) override { child_.SetBounds(rect); }
  void SetVisible(bool visible) override { child_.SetVisible(visible); }
  void SetText(const String& text) override {
    gtk_label_set_text(GTK_LABEL(child_.Widget()), ToUtf8(text).c_str());
  }

private:
  ChildWidget child_;
};

// Searches the components that share the control's owner, since the link is stored on the label's
// side. The first label pointing at the control decides: if it has no LabelWidget peer the answer
// is null, and later labels are not tried.
GtkWidget* LabelWidgetNaming(const TWinControl& control) {
  if (control.Owner() == nullptr) {
    return nullptr;
  }
  for (TComponent* c : control.Owner()->Components()) {
    auto* label = dynamic_cast<TLabel*>(c);
    if (label != nullptr && label->FocusControl == &control) {
      auto* peer = dynamic_cast<LabelWidget*>(label->Peer());
      return peer != nullptr ? peer->Widget() : nullptr;
    }
  }
  return nullptr;
}

// Text runs both ways between the model and the entry: SetText brings the model's text in, and
// OnChanged reports typing back through TextEdited. settingText_ keeps the first direction from
// triggering the second.
class EditWidget final : public backend::ControlPeer {
public:
  EditWidget(TEdit& edit, backend::ControlPeer& parent)
      : edit_(edit), child_(gtk_entry_new(), edit, parent) {
    ApplyControlStyle(child_.Widget(), FontOf(edit));
    signals_.Connect(child_.Widget(), "changed", G_CALLBACK(&EditWidget::OnChanged), this);
    NameForScreenReaders(child_.Widget(), edit);
  }
  HWND Handle() const override { return child_.Handle(); }
  void SetBounds(const TRect& rect) override { child_.SetBounds(rect); }
  void SetVisible(bool visible) override { child_.SetVisible(visible); }
  void SetText(const String& text) override {
    // gtk_entry_set_text emits "changed" before it returns. The flag has to be up around the call,
    // or the model's own text would come back to it as a user edit.
    settingText_ = true;
    gtk_entry_set_text(GTK_ENTRY(child_.Widget()), ToUtf8(text).c_str());
    settingText_ = false;
  }
  void SetFocus() override { gtk_widget_grab_focus(child_.Widget()); }

private:
  // The user typed: the model's text follows the box.
  static void OnChanged(GtkEditable* editable, gpointer self) {
    auto* me = static_cast<EditWidget*>(self);
    if (me->settingText_) {
      return;
    }
    // The entry owns the returned characters and may replace them at the next change, so they are
    // converted to a String before the model is called.
    String text = FromUtf8(gtk_entry_get_text(GTK_ENTRY(editable)));
    Application->Guard([&] { me->edit_.TextEdited(text); });
  }

  TEdit& edit_;
  ChildWidget child_;
  bool settingText_ = false;
  SignalConnections signals_;
};

// A push button with its glyph left of the caption.
class GlyphButtonWidget final : public backend::ControlPeer {
public:
  GlyphButtonWidget(TBitBtn& button, backend::ControlPeer& parent)
      : button_(button), child_(gtk_button_new(), button, parent) {
    GtkButton* native = GTK_BUTTON(child_.Widget());
    // Without this, GTK's button-images setting may hide the glyph when the button also has a
    // caption.
    gtk_button_set_always_show_image(native, TRUE);
    gtk_button_set_image_position(native, GTK_POS_LEFT);
    ApplyControlStyle(child_.Widget(), FontOf(button));
    signals_.Connect(child_.Widget(), "clicked", G_CALLBACK(&GlyphButtonWidget::OnClicked), this);
    // Runs after the widget exists but before a caption is set; an accessible name from the model
    // is therefore set explicitly.
    NameForScreenReaders(child_.Widget(), button);
  }
  HWND Handle() const override { return child_.Handle(); }
  void SetBounds(const TRect& rect) override { child_.SetBounds(rect); }
  void SetVisible(bool visible) override { child_.SetVisible(visible); }
  void SetText(const String& text) override {
    gtk_button_set_label(GTK_BUTTON(child_.Widget()), ToUtf8(text).c_str());
  }
  void SetGlyph(const Pixmap& picture) override {
    GtkWidget* image = nullptr;
    // An empty picture leaves image null, which takes an earlier glyph off the button.
    if (!picture.IsEmpty()) {
      // The image holds its own reference to the pixbuf, so the temporary may go at the end of
      // this statement.
      image = gtk_image_new_from_pixbuf(PixbufFromPixmap(picture).Get());
    }
    gtk_button_set_image(GTK_BUTTON(child_.Widget()), image);
  }
  void SetFocus() override { gtk_widget_grab_focus(child_.Widget()); }

private:
  // Only forwards the click to the model; what the button does is decided in Click.
  static void OnClicked(GtkButton*, gpointer self) {
    auto* me = static_cast<GlyphButtonWidget*>(self);
    Application->Guard([&] { me->button_.Click(); });
  }

  TBitBtn& button_;
  ChildWidget child_;
  SignalConnections signals_;
};

} // namespace

// The caller owns the returned peer, and destroying it destroys the widget. The parent must be a
// Container, otherwise construction throws; the three functions below follow the same rules.
std::unique_ptr<backend::ControlPeer> CreatePanelWidget(TPanel& panel,
                                                        backend::ControlPeer& parent) {
  return std::make_unique<PanelWidget>(panel, parent);
}

std::unique_ptr<backend::ControlPeer> CreateLabelWidget(TLabel& label,
                                                        backend::ControlPeer& parent) {
  return std::make_unique<LabelWidget>(label, parent);
}

std::unique_ptr<backend::ControlPeer> CreateEditWidget(TEdit& edit, backend::ControlPeer& parent) {
  return std::make_unique<EditWidget>(edit, parent);
}

// The button starts without caption or glyph; both come later through SetText and SetGlyph, in
// either order.
std::unique_ptr<backend::ControlPeer> CreateGlyphButtonWidget(TBitBtn& button,
                                                              backend::ControlPeer& parent) {
  return std::make_unique<GlyphButtonWidget>(button, parent);
}

} // namespace vcl::gtk
