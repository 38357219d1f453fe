#include "message_loop.h"
#include "messages.h"
#include "model/double_click.h"
#include "model/mouse_messages.h"
#include "vcl/forms.h"
#include "window_nodes.h"

#include <gtk/gtk.h>

#include <array>
#include <utility>

namespace vcl::gtk {
namespace {

const GdkEvent* currentEvent = nullptr;
int nativeModalDepth = 0;
// Buttons (1 to 3) whose press the hook swallowed: their release, and the
// button state in the motion between, stay away from the widget as well, so a
// page never sees half a click.
std::array<bool, 4> swallowedButtons{};

class CurrentEventScope {
public:
  explicit CurrentEventScope(const GdkEvent* event) : previous_(currentEvent) {
    currentEvent = event;
  }
  ~CurrentEventScope() { currentEvent = previous_; }
  CurrentEventScope(const CurrentEventScope&) = delete;
  CurrentEventScope& operator=(const CurrentEventScope&) = delete;

private:
  const GdkEvent* previous_;
};

bool IsInput(GdkEventType type) {
  switch (type) {
  case GDK_BUTTON_PRESS:
  case GDK_2BUTTON_PRESS:
  case GDK_3BUTTON_PRESS:
  case GDK_BUTTON_RELEASE:
  case GDK_MOTION_NOTIFY:
  case GDK_SCROLL:
  case GDK_KEY_PRESS:
  case GDK_KEY_RELEASE:
  case GDK_TOUCH_BEGIN:
  case GDK_TOUCH_UPDATE:
  case GDK_TOUCH_END:
  case GDK_TOUCH_CANCEL:
    return true;
  default:
    return false;
  }
}

bool IsKey(GdkEventType type) {
  return type == GDK_KEY_PRESS || type == GDK_KEY_RELEASE;
}

// The mouse button of a press or release; 0 for any other event.
guint ButtonOf(const GdkEvent* event) {
  switch (event->type) {
  case GDK_BUTTON_PRESS:
  case GDK_2BUTTON_PRESS:
  case GDK_3BUTTON_PRESS:
  case GDK_BUTTON_RELEASE:
    return event->button.button;
  default:
    return 0;
  }
}

// The window an event is for: keys go to the focused widget of the toplevel
// window that received them, the mouse to the widget under it.
HWND TargetOf(GdkEvent* event) {
  GtkWidget* widget = gtk_get_event_widget(event);
  if (widget == nullptr) {
    return nullptr;
  }
  if (IsKey(event->type) && GTK_IS_WINDOW(widget)) {
    if (GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget))) {
      widget = focus;
    }
  }
  return NodeOfWidget(widget);
}

// The MK_* flags of a mouse message's wParam.
WPARAM MouseKeyFlags(guint state, UINT message, guint button) {
  WPARAM flags = 0;
  flags |= (state & GDK_BUTTON1_MASK) ? 0x0001 : 0;
  flags |= (state & GDK_BUTTON3_MASK) ? 0x0002 : 0;
  flags |= (state & GDK_SHIFT_MASK) ? 0x0004 : 0;
  flags |= (state & GDK_CONTROL_MASK) ? 0x0008 : 0;
  flags |= (state & GDK_BUTTON2_MASK) ? 0x0010 : 0;
  // GDK's state is from before the event; Windows reports the state after it.
  WPARAM own = button == 1 ? 0x0001 : button == 3 ? 0x0002 : 0x0010;
  bool released = message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
  return released ? flags & ~own : flags | own;
}

std::optional<MSG> MessageFor(GdkEvent* event, HWND target) {
  MSG msg{};
  msg.hwnd = target;
  msg.time = gdk_event_get_time(event);
  gdouble rootX = 0, rootY = 0;
  gdk_event_get_root_coords(event, &rootX, &rootY);
  msg.pt = {static_cast<long>(rootX), static_cast<long>(rootY)};
  if (IsKey(event->type)) {
    msg.message = event->type == GDK_KEY_PRESS ? WM_KEYDOWN : WM_KEYUP;
    msg.wParam = VirtualKeyFor(event->key.keyval);
    msg.lParam = event->type == GDK_KEY_PRESS ? 1 : static_cast<LPARAM>(0xC0000001u);
    return msg;
  }
  auto message = MouseMessageFor(event->type, ButtonOf(event));
  if (!message) {
    return std::nullopt;
  }
  msg.message = *message;
  msg.wParam = MouseKeyFlags(event->button.state, *message, event->button.button);
  msg.lParam = PointParam(static_cast<int>(event->button.x), static_cast<int>(event->button.y));
  // The model decides which press is a double-click, with Windows' time and
  // distance rather than GDK's own settings.
  TheDoubleClickRule().Apply(msg);
  return msg;
}

// What the model does with a message of the form's own surface: the pictures
// and the bare window take the mouse there. Other controls are GTK widgets
// that handle their input themselves.
void DispatchToModel(const MSG& msg) {
  auto* form = dynamic_cast<TForm*>(msg.hwnd->Control);
  if (form == nullptr) {
    return;
  }
  DeliverMouseMessage(*form, msg.message, msg.lParam);
}

bool FormKeyUsed(HWND target, const MSG& msg, guint state) {
  TForm* form = FormOfNode(target);
  if (form == nullptr || msg.wParam == 0) {
    return false;
  }
  TShiftState shift;
  if (state & GDK_SHIFT_MASK) {
    shift.insert(TShiftStateItem::ssShift);
  }
  if (state & GDK_CONTROL_MASK) {
    shift.insert(TShiftStateItem::ssCtrl);
  }
  if (state & GDK_MOD1_MASK) {
    shift.insert(TShiftStateItem::ssAlt);
  }
  bool used = false;
  Application->Guard([&] { used = form->PictureKey(msg.wParam, shift); });
  return used;
}

guint SwallowedMask() {
  guint mask = 0;
  mask |= swallowedButtons[1] ? GDK_BUTTON1_MASK : 0;
  mask |= swallowedButtons[2] ? GDK_BUTTON2_MASK : 0;
  mask |= swallowedButtons[3] ? GDK_BUTTON3_MASK : 0;
  return mask;
}

void OnEvent(GdkEvent* event, gpointer) {
  if (nativeModalDepth > 0 || !IsInput(event->type)) {
    gtk_main_do_event(event);
    return;
  }
  HWND target = TargetOf(event);
  if (target == nullptr) {
    gtk_main_do_event(event); // not one of our windows
    return;
  }
  if (TForm* form = FormOfNode(target); form != nullptr && !form->Enabled()) {
    return; // a disabled window takes no input
  }
  if (event->type == GDK_MOTION_NOTIFY) {
    event->motion.state &= ~SwallowedMask();
  }
  guint button = ButtonOf(event);
  bool tracked = button >= 1 && button < swallowedButtons.size();
  std::optional<MSG> msg = MessageFor(event, target);
  if (!msg) {
    // GDK's own double and triple clicks have no message: each comes right
    // after the press that completes it, and goes where that press went.
    bool multiClick = event->type == GDK_2BUTTON_PRESS || event->type == GDK_3BUTTON_PRESS;
    if (multiClick && tracked && swallowedButtons[button]) {
      return;
    }
    gtk_main_do_event(event);
    return;
  }
  bool release = event->type == GDK_BUTTON_RELEASE;
  bool handled = Application->FilterMessage(*msg);
  // After the hook and before the focused widget: the form's keys (F6, the
  // keys among the title bar's pictures).
  if (!handled && event->type == GDK_KEY_PRESS && FormKeyUsed(target, *msg, event->key.state)) {
    return;
  }
  if (release && tracked && std::exchange(swallowedButtons[button], false)) {
    return; // the rest of a click whose press was swallowed
  }
  if (handled) {
    if (!release && tracked) {
      swallowedButtons[button] = true;
    }
    return;
  }
  CurrentEventScope scope(event);
  Application->Guard([&] { DispatchToModel(*msg); });
  gtk_main_do_event(event);
}

} // namespace

void InstallEventHandler() {
  gdk_event_handler_set(&OnEvent, nullptr, nullptr);
}

void HandleOneMessage() {
  gtk_main_iteration_do(TRUE);
}

const GdkEvent* CurrentInputEvent() {
  return currentEvent;
}

NativeModalScope::NativeModalScope() {
  ++nativeModalDepth;
}

NativeModalScope::~NativeModalScope() {
  --nativeModalDepth;
}

} // namespace vcl::gtk
