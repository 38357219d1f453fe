#include "peer_window.h"

#include "common_controls.h"
#include "vcl/forms.h"

namespace vcl::win32 {
namespace {

constexpr wchar_t PeerProperty[] = L"Varnelo.Peer";
UINT_PTR nextControlId = 100; // clear of IDOK, IDCANCEL and the other dialog ids

} // namespace

LRESULT CALLBACK PeerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    static_cast<PeerWindow*>(create->lpCreateParams)->Attach(window);
  }
  PeerWindow* peer = PeerWindowOf(window);
  if (peer == nullptr) {
    return DefWindowProcW(window, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    // Destroyed from outside (with its parent): the peer no longer has it.
    RemovePropW(window, PeerProperty);
    peer->window_.Detach();
    return DefWindowProcW(window, message, wParam, lParam);
  }
  LRESULT result = 0;
  Application->Guard([&] { result = peer->OnMessage(message, wParam, lParam); });
  return result;
}

void RegisterPeerWindowClasses() {
  static const bool registered = [] {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.style = CS_DBLCLKS;
    form.lpfnWndProc = PeerWindowProc;
    form.hInstance = instance;
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);

    WNDCLASSEXW panel = form;
    panel.lpszClassName = PanelClass;
    // A form draws the frames of an animation through GetDC. A DC of its own
    // keeps its clipping and its X drawing state between frames, where a
    // common DC sets them up again for every frame (under Wine that also
    // reads the X resource files each time).
    form.style |= CS_OWNDC;
    form.lpszClassName = FormClass;
    RegisterClassExW(&panel);
    RegisterClassExW(&form);
    return true;
  }();
  (void)registered;
}

PeerWindow::~PeerWindow() {
  if (HWND window = window_.Detach()) {
    RemovePropW(window, PeerProperty);
    DestroyWindow(window);
  }
}

void PeerWindow::Attach(HWND window) {
  window_.Reset(window);
  SetPropW(window, PeerProperty, this);
}

LRESULT PeerWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && lParam != 0) {
    ForwardNotification(wParam, lParam);
    return 0;
  }
  return Default(message, wParam, lParam);
}

LRESULT PeerWindow::Default(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(Hwnd(), message, wParam, lParam);
}

void PeerWindow::ForwardNotification(WPARAM wParam, LPARAM lParam) {
  if (PeerWindow* child = PeerWindowOf(reinterpret_cast<HWND>(lParam))) {
    child->OnNotify(HIWORD(wParam));
  }
}

void PeerWindow::CreateOwnWindow(const wchar_t* className, DWORD exStyle, DWORD style,
                                 const TRect& bounds, HWND parent) {
  RegisterPeerWindowClasses();
  HWND window =
      CreateWindowExW(exStyle, className, L"", style, bounds.Left, bounds.Top, bounds.Width(),
                      bounds.Height(), parent, nullptr, GetModuleHandleW(nullptr), this);
  if (window == nullptr) {
    throw Exception(L"Cannot create a window of class " + String(className));
  }
}

void PeerWindow::CreateSystemControl(const wchar_t* className, DWORD exStyle, DWORD style,
                                     HWND parent) {
  CommonControls(); // their classes, as the manifest asks
  HWND window =
      CreateWindowExW(exStyle, className, L"", style | WS_CHILD, 0, 0, 0, 0, parent,
                      reinterpret_cast<HMENU>(nextControlId++), GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) {
    throw Exception(L"Cannot create a control of class " + String(className));
  }
  Attach(window);
}

PeerWindow* PeerWindowOf(HWND window) {
  return window != nullptr ? static_cast<PeerWindow*>(GetPropW(window, PeerProperty)) : nullptr;
}

} // namespace vcl::win32
