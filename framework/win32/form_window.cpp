#include "form_window.h"

#include "accessibility/oleacc_library.h"
#include "browser/browser_host_window.h"
#include "fonts.h"
#include "form_styles.h"
#include "model/mouse_messages.h"
#include "pixmap_blit.h"

namespace vcl::win32 {
namespace {

// The first form becomes the application's main form.
bool IsMainForm(const TForm& form) {
  return Application->MainForm() == nullptr || Application->MainForm() == &form;
}

// Another form is owned by its owner form, or else by the main form, so it
// stays above it and has no taskbar button of its own.
HWND OwnerWindowFor(TForm& form) {
  auto* owner = dynamic_cast<TForm*>(form.Owner());
  if (owner == nullptr || !owner->HandleAllocated()) {
    owner = Application->MainForm();
  }
  return owner != nullptr && owner != &form ? owner->Handle() : nullptr;
}

void SetProgramIcon(HWND window) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  auto big = LoadIconW(instance, L"MAINICON");
  auto small = LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                          GetSystemMetrics(SM_CYSMICON), LR_SHARED);
  SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
  SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
}

// A dialog's system menu offers only Move and Close.
void TrimDialogSystemMenu(HWND window) {
  HMENU menu = GetSystemMenu(window, FALSE);
  for (UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}) {
    DeleteMenu(menu, command, MF_BYCOMMAND);
  }
}

// The keys and buttons held down with a mouse message.
TShiftState ModifiersOf(WPARAM keys) {
  TShiftState shift;
  if (keys & MK_SHIFT) {
    shift.insert(TShiftStateItem::ssShift);
  }
  if (keys & MK_CONTROL) {
    shift.insert(TShiftStateItem::ssCtrl);
  }
  if (GetKeyState(VK_MENU) < 0) {
    shift.insert(TShiftStateItem::ssAlt);
  }
  if (keys & MK_LBUTTON) {
    shift.insert(TShiftStateItem::ssLeft);
  }
  if (keys & MK_RBUTTON) {
    shift.insert(TShiftStateItem::ssRight);
  }
  if (keys & MK_MBUTTON) {
    shift.insert(TShiftStateItem::ssMiddle);
  }
  return shift;
}

class PaintScope {
public:
  explicit PaintScope(HWND window) : window_(window) { dc_ = BeginPaint(window, &paint_); }
  ~PaintScope() { EndPaint(window_, &paint_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC Dc() const { return dc_; }
  TRect Area() const {
    return {paint_.rcPaint.left, paint_.rcPaint.top, paint_.rcPaint.right, paint_.rcPaint.bottom};
  }

private:
  HWND window_;
  HDC dc_;
  PAINTSTRUCT paint_{};
};

// A form whose surface has pictures for the accessibility tree (a title bar's
// buttons); a form of windowed controls alone is described by the system.
bool HasAccessiblePictures(const TForm& form) {
  for (TControl* control : form.Controls()) {
    if (!control->IsWindowed() && control->AccessibleRole() != TAccessibleRole::Hidden) {
      return true;
    }
  }
  return false;
}

} // namespace

FormWindow::FormWindow(TForm& form) : PeerWindow(form), form_(form) {
  const bool main = IsMainForm(form);
  WindowStyle style = FormWindowStyle(form.BorderStyle, main);
  font_ = CreateNativeFont(form.Font);
  CreateOwnWindow(FormClass, style.ExStyle, style.Style, form.BoundsRect(),
                  main ? nullptr : OwnerWindowFor(form));
  if (main) {
    SetProgramIcon(Hwnd());
  }
  if (form.BorderStyle == TBorderStyle::bsDialog) {
    TrimDialogSystemMenu(Hwnd());
  }
}

FormWindow::~FormWindow() {
  if (accessible_) {
    accessible_->Disconnect();
  }
}

void FormWindow::SetBounds(const TRect& rect) {
  SetWindowPos(Hwnd(), nullptr, rect.Left, rect.Top, rect.Width(), rect.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::SetText(const String& text) {
  SetWindowTextW(Hwnd(), text.c_str());
}

void FormWindow::SetColor(TColor rgb) {
  color_ = rgb;
  brush_.Reset(CreateSolidBrush(rgb));
}

void FormWindow::Show(TWindowState state) {
  int command = state == TWindowState::wsMaximized   ? SW_SHOWMAXIMIZED
                : state == TWindowState::wsMinimized ? SW_SHOWMINNOACTIVE
                                                     : SW_SHOWNORMAL;
  ShowWindow(Hwnd(), command);
}

void FormWindow::Hide() {
  ShowWindow(Hwnd(), SW_HIDE);
}

void FormWindow::SetEnabled(bool enabled) {
  EnableWindow(Hwnd(), enabled ? TRUE : FALSE);
}

void FormWindow::Minimize() {
  ShowWindow(Hwnd(), SW_MINIMIZE);
}

// A window owned by a minimized one is hidden with it: the owner comes back
// first. Where the system refuses the activation, it flashes the window's
// taskbar button instead.
void FormWindow::BringToFront() {
  HWND owner = GetWindow(Hwnd(), GW_OWNER);
  if (owner != nullptr && IsIconic(owner)) {
    ShowWindow(owner, SW_RESTORE);
  }
  SetForegroundWindow(Hwnd());
}

// A window on the screen is drawn again at once, as a program draws the
// frames of an animation: the same picture that a paint message would bring,
// without the trips through Wine's server that invalidating the rectangle and
// painting it from the queue take. A window not on the screen is painted when
// it shows.
void FormWindow::Invalidate(const TRect& rect) {
  if (!IsWindowVisible(Hwnd()) || IsIconic(Hwnd())) {
    RECT area{rect.Left, rect.Top, rect.Right, rect.Bottom};
    InvalidateRect(Hwnd(), &area, FALSE);
    return;
  }
  HDC dc = GetDC(Hwnd());
  Draw(dc, rect);
  ReleaseDC(Hwnd(), dc);
}

LRESULT FormWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_ERASEBKGND:
    return 1; // the paint covers everything, in one blit
  case WM_PAINT:
    Paint();
    return 0;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONUP:
  case WM_LBUTTONDBLCLK:
  case WM_RBUTTONDOWN:
  case WM_RBUTTONUP:
  case WM_RBUTTONDBLCLK:
  case WM_MBUTTONDOWN:
  case WM_MBUTTONUP:
  case WM_MBUTTONDBLCLK:
    MouseInput(message, wParam, lParam);
    return 0;
  case WM_SETCURSOR:
    if (reinterpret_cast<HWND>(wParam) == Hwnd() && LOWORD(lParam) == HTCLIENT &&
        SetCursorForPoint()) {
      return TRUE;
    }
    break;
  case WM_CLOSE:
    // Under a system box (a message, the file dialog) the window is disabled
    // without the model knowing: as under a modal form, the box comes
    // forward and nothing closes.
    if (!IsWindowEnabled(Hwnd()) && form_.Enabled()) {
      BringBoxForward();
      return 0;
    }
    form_.Close();
    return 0;
  case WM_ACTIVATE:
    // As a dialog and an OLE container's frame do: the focus is kept across a
    // deactivation, and hosted controls hear of the frame's activation.
    if (LOWORD(wParam) == WA_INACTIVE) {
      RememberFocus();
      browser::HostWindow::TellFrameActivation(Hwnd(), false);
      break;
    }
    browser::HostWindow::TellFrameActivation(Hwnd(), true);
    if (HIWORD(wParam) == 0) { // not minimized
      GiveFocusBack();
      return 0;
    }
    break;
  case WM_SETFOCUS:
    GiveFocusBack();
    return 0;
  case WM_GETOBJECT:
    return AccessibleObject(wParam, lParam);
  case WM_KILLFOCUS:
    // The focus went into the page (a click): the pictures lose the keyboard.
    // Going to another window (a box, another program) they keep it.
    if (HWND next = reinterpret_cast<HWND>(wParam); next != nullptr && IsChild(Hwnd(), next)) {
      form_.PictureFocusLost();
    }
    break;
  case WM_DESTROY:
    if (accessible_) {
      accessible_->Disconnect();
    }
    break;
  case WM_CTLCOLORSTATIC:
  case WM_CTLCOLORBTN:
    return ControlColors(reinterpret_cast<HDC>(wParam));
  case WM_WINDOWPOSCHANGED:
    ReportBounds();
    break;
  case WM_SIZE:
    if (!IsWindowVisible(Hwnd())) {
      break; // before showing, the model's state decides
    }
    form_.WindowStateReported(wParam == SIZE_MINIMIZED   ? TWindowState::wsMinimized
                              : wParam == SIZE_MAXIMIZED ? TWindowState::wsMaximized
                                                         : TWindowState::wsNormal);
    break;
  default:
    break;
  }
  return PeerWindow::OnMessage(message, wParam, lParam);
}

void FormWindow::Paint() {
  PaintScope paint(Hwnd());
  Draw(paint.Dc(), paint.Area());
}

// The model renders the form's surface in the rectangle; one blit shows it.
void FormWindow::Draw(HDC dc, const TRect& rect) {
  RECT client;
  GetClientRect(Hwnd(), &client);
  if (surface_.Width() != client.right || surface_.Height() != client.bottom) {
    surface_ = Pixmap(client.right, client.bottom);
  }
  TRect area = rect.Intersect(Bounds(0, 0, client.right, client.bottom));
  if (area.IsEmpty()) {
    return;
  }
  form_.PaintTo(surface_, area);
  BlitPixmap(dc, surface_, area);
}

void FormWindow::MouseInput(UINT message, WPARAM wParam, LPARAM lParam) {
  DeliverMouseMessage(form_, message, lParam, ModifiersOf(wParam));
}

bool FormWindow::SetCursorForPoint() {
  POINT point;
  GetCursorPos(&point);
  ScreenToClient(Hwnd(), &point);
  TCursor cursor = form_.CursorAt({static_cast<int>(point.x), static_cast<int>(point.y)});
  if (cursor == crHandPoint) {
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    return true;
  }
  return false; // the class cursor, the arrow
}

LRESULT FormWindow::ControlColors(HDC dc) {
  SetTextColor(dc, ColorToRGB(form_.Font->Color));
  SetBkColor(dc, color_);
  return reinterpret_cast<LRESULT>(brush_.Get());
}

// The user moved or resized the window: the model learns where it is now, so
// that, for one, a dialog is centred over where its owner really stands.
void FormWindow::ReportBounds() {
  if (IsIconic(Hwnd())) {
    return;
  }
  RECT outer;
  RECT client;
  GetWindowRect(Hwnd(), &outer);
  GetClientRect(Hwnd(), &client);
  form_.Left.SetQuietly(outer.left);
  form_.Top.SetQuietly(outer.top);
  form_.Width.SetQuietly(outer.right - outer.left);
  form_.Height.SetQuietly(outer.bottom - outer.top);
  form_.ClientWidth.SetQuietly(client.right);
  form_.ClientHeight.SetQuietly(client.bottom);
}

// The box is the window's last active popup, as when the user clicks the
// disabled window.
void FormWindow::BringBoxForward() {
  HWND box = GetLastActivePopup(Hwnd());
  if (box != Hwnd() && IsWindowEnabled(box)) {
    SetForegroundWindow(box);
  }
}

// As the dialog manager does: a deactivation with the focus nowhere in the
// form (taken away meanwhile) keeps the window remembered before.
void FormWindow::RememberFocus() {
  HWND focus = GetFocus();
  if (focus != nullptr && IsChild(Hwnd(), focus)) {
    focusBeforeDeactivation_ = focus;
  }
}

// The focus goes on to a picture that has the keyboard (the form's own
// window takes it), else to the window that had it when the form was last
// deactivated, else to the form's focused control, else to the page of a
// browser in it; with none of them, the form keeps it.
void FormWindow::GiveFocusBack() {
  if (form_.FocusedPicture() != nullptr) {
    if (GetFocus() != Hwnd()) {
      ::SetFocus(Hwnd());
    }
    ReportPictureFocus();
    return;
  }
  HWND remembered = focusBeforeDeactivation_;
  if (remembered != nullptr && IsChild(Hwnd(), remembered) && IsWindowVisible(remembered) &&
      IsWindowEnabled(remembered)) {
    ::SetFocus(remembered);
    return;
  }
  if (TWinControl* active = form_.ActiveControl(); active != nullptr && active->Handle()) {
    ::SetFocus(active->Handle());
    return;
  }
  if (browser::HostWindow::FocusFirstIn(Hwnd())) {
    return;
  }
  if (GetFocus() != Hwnd()) {
    ::SetFocus(Hwnd());
  }
}

// ---- Accessibility and the keyboard among the pictures ---------------------------

LRESULT FormWindow::AccessibleObject(WPARAM wParam, LPARAM lParam) {
  const accessibility::OleaccFunctions* oleacc = accessibility::Oleacc();
  if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT) || oleacc == nullptr ||
      !HasAccessiblePictures(form_)) {
    return Default(WM_GETOBJECT, wParam, lParam);
  }
  if (!accessible_) {
    accessible_ = browser::ComPtr<accessibility::FormAccessible>::Adopt(
        new accessibility::FormAccessible(Hwnd(), form_));
  }
  return oleacc->LresultFromObject(IID_IAccessible, wParam,
                                   static_cast<IAccessible*>(accessible_.Get()));
}

// The form's own window holds the native focus while a picture has the
// keyboard: keys reach the program's loop from there, and the page keeps
// where its own focus was for when the keyboard goes back.
void FormWindow::PictureFocusChanged(TControl* picture) {
  if (picture == nullptr) {
    return; // the model gives the page or a control the focus itself
  }
  if (GetFocus() != Hwnd() && GetActiveWindow() == Hwnd()) {
    ::SetFocus(Hwnd()); // its WM_SETFOCUS reports the picture
    return;
  }
  ReportPictureFocus();
}

void FormWindow::ReportPictureFocus() {
  TControl* picture = form_.FocusedPicture();
  if (picture == nullptr || GetFocus() != Hwnd()) {
    return;
  }
  if (LONG child = accessibility::PictureChildId(form_, *picture); child != 0) {
    NotifyWinEvent(EVENT_OBJECT_FOCUS, Hwnd(), OBJID_CLIENT, child);
  }
}

// A picture that came into the tree or left it changes the client area's
// children; one that stays changed its state (busy).
void FormWindow::AccessibleChanged(TControl& control) {
  if (LONG child = accessibility::PictureChildId(form_, control); child != 0) {
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, Hwnd(), OBJID_CLIENT, child);
  }
  NotifyWinEvent(EVENT_OBJECT_REORDER, Hwnd(), OBJID_CLIENT, CHILDID_SELF);
}

// The window comes forward again; WM_ACTIVATE then gives the focus back.
void FormWindow::TakeFocusBack() {
  if (GetActiveWindow() != Hwnd()) {
    SetActiveWindow(Hwnd());
  } else {
    GiveFocusBack();
  }
}

} // namespace vcl::win32
