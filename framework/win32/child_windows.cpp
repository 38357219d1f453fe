#include "child_windows.h"

#include "button_glyph.h"
#include "vcl/forms.h"

#include <vector>

namespace vcl::win32 {
namespace {

String WindowText(HWND window) {
  std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1);
  int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  return String(text.data(), static_cast<std::size_t>(length));
}

// Tells the model that a control took the focus natively (a click, Tab).
void FocusTaken(TWinControl& control) {
  if (!control.Focused()) {
    control.SetFocus();
  }
}

} // namespace

void ChildWindow::SetBounds(const TRect& rect) {
  SetWindowPos(Hwnd(), nullptr, rect.Left, rect.Top, rect.Width(), rect.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void ChildWindow::SetVisible(bool visible) {
  // The window's own flag: IsWindowVisible also asks the parents.
  bool shown = (GetWindowLongPtrW(Hwnd(), GWL_STYLE) & WS_VISIBLE) != 0;
  if (shown != visible) {
    ShowWindow(Hwnd(), visible ? SW_SHOWNA : SW_HIDE);
  }
}

void ChildWindow::SetText(const String& text) {
  SetWindowTextW(Hwnd(), text.c_str());
}

void ChildWindow::UseFont(HFONT font) {
  SendMessageW(Hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

// ---- Panel ------------------------------------------------------------------

PanelWindow::PanelWindow(TPanel& panel, HWND parent) : ChildWindow(panel) {
  CreateOwnWindow(PanelClass, 0, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, {}, parent);
}

// The panel draws no caption; a pane that only holds others keeps it out of
// its window's text too, where a screen reader would read it as its name.
void PanelWindow::SetText(const String& text) {
  if (Control().AccessibleRole() != TAccessibleRole::Pane) {
    ChildWindow::SetText(text);
  }
}

void PanelWindow::SetColor(TColor rgb) {
  brush_.Reset(CreateSolidBrush(rgb));
  InvalidateRect(Hwnd(), nullptr, TRUE);
}

LRESULT PanelWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    RECT area;
    GetClientRect(Hwnd(), &area);
    FillRect(reinterpret_cast<HDC>(wParam), &area, brush_.Get());
    return 1;
  }
  return PeerWindow::OnMessage(message, wParam, lParam);
}

// ---- Label ------------------------------------------------------------------

LabelControl::LabelControl(TLabel& label, HWND parent, HFONT font) : ChildWindow(label) {
  CreateSystemControl(L"STATIC", 0, SS_LEFT, parent);
  UseFont(font);
}

// ---- Edit box ---------------------------------------------------------------

EditControl::EditControl(TEdit& edit, HWND parent, HFONT font) : ChildWindow(edit), edit_(edit) {
  CreateSystemControl(L"EDIT", WS_EX_CLIENTEDGE, WS_TABSTOP | ES_AUTOHSCROLL, parent);
  UseFont(font);
}

void EditControl::SetFocus() {
  if (GetFocus() != Hwnd()) {
    ::SetFocus(Hwnd());
    // Entering an edit box from elsewhere selects its text, as in a dialog.
    SendMessageW(Hwnd(), EM_SETSEL, 0, -1);
  }
}

void EditControl::OnNotify(WORD code) {
  if (code == EN_CHANGE) {
    edit_.TextEdited(WindowText(Hwnd()));
  } else if (code == EN_SETFOCUS) {
    FocusTaken(edit_);
  }
}

// ---- Button with a glyph ------------------------------------------------------

ButtonControl::ButtonControl(TBitBtn& button, HWND parent, HFONT font) : ChildWindow(button) {
  CreateSystemControl(L"BUTTON", 0, WS_TABSTOP | BS_PUSHBUTTON | BS_NOTIFY, parent);
  UseFont(font);
}

ButtonControl::~ButtonControl() {
  // The button does not own its image list: take it away before freeing it.
  BUTTON_IMAGELIST none{};
  SendMessageW(Hwnd(), BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&none));
}

void ButtonControl::SetGlyph(const Pixmap& picture) {
  UniqueImageList list = GlyphImageList(picture);
  BUTTON_IMAGELIST settings{};
  settings.himl = list.Get();
  settings.margin = {2, 0, 0, 0};
  settings.uAlign = BUTTON_IMAGELIST_ALIGN_LEFT;
  SendMessageW(Hwnd(), BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&settings));
  glyph_ = std::move(list);
}

void ButtonControl::SetFocus() {
  if (GetFocus() != Hwnd()) {
    ::SetFocus(Hwnd());
  }
}

void ButtonControl::OnNotify(WORD code) {
  if (code == BN_CLICKED) {
    Control().Click();
  } else if (code == BN_SETFOCUS) {
    FocusTaken(Control());
  }
}

} // namespace vcl::win32
