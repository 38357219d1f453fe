#include "browser_host_window.h"

#include "vcl/sysutils.h"

namespace vcl::win32::browser {

namespace {

constexpr wchar_t ClassName[] = L"VarneloBrowserHost";

HINSTANCE ThisModule() {
  return GetModuleHandleW(nullptr);
}

} // namespace

ATOM HostWindow::Class() {
  static const ATOM atom = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = ThisModule();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = ClassName;
    return RegisterClassExW(&windowClass);
  }();
  return atom;
}

HostWindow::HostWindow(HWND parent) {
  if (Class() == 0) {
    throw Exception(L"无法注册浏览器窗口类");
  }
  // The control paints the whole window; its windows are clipped to it.
  CreateWindowExW(0, ClassName, nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0,
                  parent, nullptr, ThisModule(), this);
  if (window_ == nullptr) {
    throw Exception(L"无法创建浏览器窗口");
  }
}

HostWindow::~HostWindow() {
  Destroying = nullptr;
  if (window_ != nullptr) {
    DestroyWindow(window_);
  }
}

void HostWindow::SetBounds(const TRect& rect) {
  MoveWindow(window_, rect.Left, rect.Top, rect.Width(), rect.Height(), TRUE);
}

void HostWindow::SetVisible(bool visible) {
  ShowWindow(window_, visible ? SW_SHOWNA : SW_HIDE);
}

RECT HostWindow::ClientRect() const {
  RECT rect{};
  GetClientRect(window_, &rect);
  return rect;
}

HostWindow* HostWindow::Containing(HWND window) {
  for (HWND w = window; w != nullptr; w = GetAncestor(w, GA_PARENT)) {
    if (GetClassLongPtrW(w, GCW_ATOM) == Class()) {
      return reinterpret_cast<HostWindow*>(GetWindowLongPtrW(w, GWLP_USERDATA));
    }
  }
  return nullptr;
}

namespace {
BOOL CALLBACK CollectHost(HWND window, LPARAM list) {
  if (HostWindow* host = HostWindow::Containing(window);
      host != nullptr && host->Handle() == window) {
    reinterpret_cast<std::vector<HostWindow*>*>(list)->push_back(host);
  }
  return TRUE;
}
} // namespace

std::vector<HostWindow*> HostWindow::Below(HWND frame) {
  std::vector<HostWindow*> hosts;
  EnumChildWindows(frame, CollectHost, reinterpret_cast<LPARAM>(&hosts));
  return hosts;
}

void HostWindow::TellFrameActivation(HWND frame, bool active) {
  for (HostWindow* host : Below(frame)) {
    if (host->FrameActivation) {
      host->FrameActivation(active);
    }
  }
}

bool HostWindow::FocusFirstIn(HWND frame) {
  for (HostWindow* host : Below(frame)) {
    if (IsWindowVisible(host->window_)) {
      SetFocus(host->window_);
      HWND focus = GetFocus();
      return focus != nullptr && (focus == host->window_ || IsChild(host->window_, focus));
    }
  }
  return false;
}

LRESULT CALLBACK HostWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* created =
        static_cast<HostWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    created->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
  case WM_SETFOCUS:
    if (self != nullptr && self->FocusWanted) {
      self->FocusWanted();
    }
    return 0;
  case WM_DESTROY:
    if (self != nullptr && self->Destroying) {
      self->Destroying();
    }
    break;
  case WM_NCDESTROY:
    if (self != nullptr) {
      self->window_ = nullptr;
    }
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace vcl::win32::browser
