// A form's native window: a GtkWindow whose client area is a GtkLayout. The
// layout shows the form's surface (drawn by the model) under the child
// controls' widgets.
#include "after_first_frame.h"
#include "app_icon.h"
#include "dialog_frame.h"
#include "form_canvas.h"
#include "form_surface.h"
#include "message_loop.h"
#include "peers.h"
#include "window_nodes.h"

#include <algorithm>
#include <optional>

namespace vcl::gtk {
namespace {

bool IsSizeable(TBorderStyle style) {
  return style == TBorderStyle::bsSizeable || style == TBorderStyle::bsSizeToolWin;
}

class FormWindow final : public backend::FormPeer, public Container {
public:
  explicit FormWindow(TForm& form)
      : form_(form),
        // GTK keeps toplevel windows alive itself; we add a reference of ours.
        window_(GObjectRef<GtkWidget>::Share(gtk_window_new(GTK_WINDOW_TOPLEVEL))),
        client_(GObjectRef<GtkWidget>::Take(NewFormSurface(form))) {
    node_.Control = &form;
    MarkWidget(window_.Get(), &node_);
    MarkWidget(client_.Get(), &node_);
    gtk_container_add(GTK_CONTAINER(window_.Get()), client_.Get());
    gtk_widget_add_events(client_.Get(), GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                             GDK_POINTER_MOTION_MASK);
    gtk_widget_show(client_.Get());
    // What the program is, for a screen reader: the caption stays the form's.
    if (String description = form.AccessibleDescription(); !description.empty()) {
      atk_object_set_description(gtk_widget_get_accessible(window_.Get()),
                                 ToUtf8(description).c_str());
    }

    GtkWindow* window = Window();
    // Positions name the client area's corner: the frame a window manager adds
    // goes around it.
    gtk_window_set_gravity(window, GDK_GRAVITY_STATIC);
    TBorderStyle style = form.BorderStyle;
    gtk_window_set_decorated(window, style != TBorderStyle::bsNone);
    gtk_window_set_resizable(window, IsSizeable(style));
    if (style == TBorderStyle::bsDialog) {
      UseDialogFrame(window);
    }

    signals_.Connect(client_.Get(), "draw", G_CALLBACK(&FormWindow::OnDraw), this);
    signals_.Connect(client_.Get(), "motion-notify-event", G_CALLBACK(&FormWindow::OnMotion), this);
    signals_.Connect(window_.Get(), "delete-event", G_CALLBACK(&FormWindow::OnDelete), this);
    signals_.Connect(window_.Get(), "configure-event", G_CALLBACK(&FormWindow::OnConfigure), this);
    signals_.Connect(window_.Get(), "key-press-event", G_CALLBACK(&FormWindow::OnKeyPress), this);
    signals_.Connect(window_.Get(), "map-event", G_CALLBACK(&FormWindow::OnMap), this);
    signals_.Connect(window_.Get(), "set-focus", G_CALLBACK(&FormWindow::OnSetFocus), this);
    signals_.Connect(window_.Get(), "unmap-event", G_CALLBACK(&FormWindow::OnUnmap), this);
    signals_.Connect(window_.Get(), "window-state-event", G_CALLBACK(&FormWindow::OnWindowState),
                     this);
  }

  ~FormWindow() override {
    signals_.DisconnectAll();
    gtk_widget_destroy(window_.Get());
  }

  HWND Handle() const override { return const_cast<HWND__*>(&node_); }
  GtkLayout* ChildLayout() const override { return GTK_LAYOUT(client_.Get()); }
  GtkWindow* Window() const { return GTK_WINDOW(window_.Get()); }

  // The outer rectangle; the frame extents we report are 0, so it is the
  // client area.
  void SetBounds(const TRect& rect) override {
    gtk_window_move(Window(), rect.Left, rect.Top);
    gtk_widget_set_size_request(client_.Get(), std::max(rect.Width(), 1),
                                std::max(rect.Height(), 1));
    gtk_window_resize(Window(), std::max(rect.Width(), 1), std::max(rect.Height(), 1));
  }
  void SetVisible(bool) override {} // the model shows and hides forms itself
  void SetText(const String& text) override {
    gtk_window_set_title(Window(), ToUtf8(text).c_str());
  }

  void Show(TWindowState state) override {
    GtkWindow* window = Window();
    bool mainForm = Application->MainForm() == &form_;
    // Only the main window has a taskbar button; the others stay over their owner.
    gtk_window_set_skip_taskbar_hint(window, !mainForm);
    if (GtkWindow* owner = OwnerWindow()) {
      gtk_window_set_transient_for(window, owner);
    }
    gtk_window_set_modal(window, form_.Modal());
    if (!mainForm) {
      UseProgramIcon();
    } else if (!programIcon_) {
      // The main window takes the icon right after its first picture: realized
      // with it, the icon's pixels (five sizes) hold that picture back.
      programIcon_.emplace(window, [window] { GiveProgramIcon(window); });
    }
    switch (state) {
    case TWindowState::wsMinimized:
      gtk_window_iconify(window);
      gtk_widget_show(window_.Get());
      break;
    case TWindowState::wsMaximized:
      gtk_window_set_resizable(window, TRUE);
      gtk_window_maximize(window);
      gtk_window_present(window);
      break;
    case TWindowState::wsNormal:
      gtk_window_present(window);
      break;
    }
  }

  void BringToFront() override { gtk_window_present(Window()); }

  void Hide() override {
    gtk_window_set_modal(Window(), FALSE);
    gtk_widget_hide(window_.Get());
    // The owner is active again, as on Windows (a window manager would do the
    // same; without one, nobody else does).
    if (GtkWindow* owner = OwnerWindow();
        owner != nullptr && gtk_widget_get_mapped(GTK_WIDGET(owner))) {
      FocusMappedWindow(GTK_WIDGET(owner));
    }
  }

  // A disabled form takes no input: the message loop asks the model's form.
  void SetEnabled(bool) override {}

  void Minimize() override { gtk_window_iconify(Window()); }

  void BeginMove() override {
    // A press starts the move: the window manager moves the window with the
    // mouse; without one, GDK moves it itself until the button goes up.
    const GdkEvent* event = CurrentInputEvent();
    guint button = 0;
    gdouble x = 0, y = 0;
    if (event != nullptr && gdk_event_get_button(event, &button) &&
        gdk_event_get_root_coords(event, &x, &y)) {
      gtk_window_begin_move_drag(Window(), static_cast<gint>(button), static_cast<gint>(x),
                                 static_cast<gint>(y), gdk_event_get_time(event));
      return;
    }
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(window_.Get()));
    gint px = 0, py = 0;
    gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &px, &py);
    gtk_window_begin_move_drag(Window(), 1, px, py, GDK_CURRENT_TIME);
  }

  // Only the parts of the surface that show: as a window with clipped children
  // on Windows, a change under a panel (the animation under the shown page)
  // repaints nothing.
  void Invalidate(const TRect& rect) override {
    cairo_rectangle_int_t area{rect.Left, rect.Top, rect.Width(), rect.Height()};
    CairoRegionPtr region(cairo_region_create_rectangle(&area));
    for (TControl* control : form_.Controls()) {
      if (dynamic_cast<TPanel*>(control) != nullptr && control->Showing()) {
        TRect covered = control->BoundsRect();
        cairo_rectangle_int_t panel{covered.Left, covered.Top, covered.Width(), covered.Height()};
        cairo_region_subtract_rectangle(region.get(), &panel);
      }
    }
    if (!cairo_region_is_empty(region.get())) {
      gtk_widget_queue_draw_region(client_.Get(), region.get());
    }
  }

  void PictureFocusChanged(TControl* picture) override {
    SurfacePictureFocusChanged(client_.Get(), picture);
  }
  void AccessibleChanged(TControl& control) override {
    SurfaceAccessibleChanged(client_.Get(), control);
  }
  // Without a window manager nobody else activates the window again.
  void TakeFocusBack() override {
    if (!gtk_widget_get_mapped(window_.Get())) {
      return;
    }
    FocusMappedWindow(window_.Get());
    if (GtkWidget* focus = gtk_window_get_focus(Window())) {
      gtk_widget_grab_focus(focus);
    }
  }

private:
  GtkWindow* OwnerWindow() const {
    auto* owner = dynamic_cast<TForm*>(form_.Owner());
    if (owner == nullptr || owner == &form_) {
      return nullptr;
    }
    return NativeWindowOf(*owner);
  }

  static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
    auto* me = static_cast<FormWindow*>(self);
    Application->Guard([&] { me->canvas_.Paint(cr, me->form_); });
    return FALSE; // the child controls draw on top
  }

  static gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer self) {
    auto* me = static_cast<FormWindow*>(self);
    TPoint point{static_cast<int>(event->x), static_cast<int>(event->y)};
    bool hand = me->handCursor_;
    Application->Guard([&] { hand = me->form_.CursorAt(point) == crHandPoint; });
    if (hand != me->handCursor_) {
      me->handCursor_ = hand;
      auto cursor = GObjectRef<GdkCursor>::Take(
          hand ? gdk_cursor_new_from_name(gtk_widget_get_display(widget), "pointer") : nullptr);
      gdk_window_set_cursor(gtk_layout_get_bin_window(GTK_LAYOUT(widget)), cursor.Get());
    }
    return FALSE;
  }

  // The window's close box, Alt+F4 or the window menu.
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
    auto* me = static_cast<FormWindow*>(self);
    Application->Guard([&] { me->form_.Close(); });
    return TRUE; // the model decides what closing does
  }

  // Alt+F4 closes the window as the system does on Windows; a window manager
  // that binds the key itself sends a delete event instead.
  static gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer self) {
    if (event->keyval != GDK_KEY_F4 || (event->state & GDK_MOD1_MASK) == 0) {
      return FALSE;
    }
    auto* me = static_cast<FormWindow*>(self);
    Application->Guard([&] { me->form_.Close(); });
    return TRUE;
  }

  // Where the user or the window manager put the window, as the display
  // says once the window is on screen: before that, a window manager may
  // still be placing its frame.
  void ReportPosition() {
    gint x = 0, y = 0;
    gtk_window_get_position(Window(), &x, &y);
    form_.Left.SetQuietly(x);
    form_.Top.SetQuietly(y);
  }

  static gboolean OnMap(GtkWidget*, GdkEvent*, gpointer self) {
    auto* me = static_cast<FormWindow*>(self);
    me->onScreen_ = true;
    me->ReportPosition();
    FocusMappedWindow(me->window_.Get());
    return FALSE;
  }

  // The focus went to a widget of the window (a click into the page): the
  // pictures no longer have the keyboard.
  static void OnSetFocus(GtkWindow*, GtkWidget* widget, gpointer self) {
    auto* me = static_cast<FormWindow*>(self);
    if (widget != me->client_.Get() && me->form_.FocusedPicture() != nullptr) {
      Application->Guard([me] { me->form_.PictureFocusLost(); });
    }
  }

  static gboolean OnUnmap(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<FormWindow*>(self)->onScreen_ = false;
    return FALSE;
  }

  static gboolean OnConfigure(GtkWidget*, GdkEventConfigure*, gpointer self) {
    auto* me = static_cast<FormWindow*>(self);
    if (me->onScreen_) {
      me->ReportPosition();
    }
    return FALSE;
  }

  static gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    auto* me = static_cast<FormWindow*>(self);
    GdkWindowState state = event->new_window_state;
    me->form_.WindowStateReported((state & GDK_WINDOW_STATE_ICONIFIED)   ? TWindowState::wsMinimized
                                  : (state & GDK_WINDOW_STATE_MAXIMIZED) ? TWindowState::wsMaximized
                                                                         : TWindowState::wsNormal);
    return FALSE;
  }

  TForm& form_;
  HWND__ node_;
  GObjectRef<GtkWidget> window_;
  GObjectRef<GtkWidget> client_;
  FormCanvas canvas_;
  bool handCursor_ = false;
  bool onScreen_ = false;
  SignalConnections signals_;
  std::optional<AfterFirstFrame> programIcon_;
};

} // namespace

std::unique_ptr<backend::FormPeer> CreateFormWindow(TForm& form) {
  return std::make_unique<FormWindow>(form);
}

GtkWindow* NativeWindowOf(const TForm& form) {
  auto* peer = dynamic_cast<FormWindow*>(form.FormPeer());
  return peer != nullptr ? peer->Window() : nullptr;
}

} // namespace vcl::gtk
