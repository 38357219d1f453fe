// The model's windows (builds without Windows): the window handle, and the
// window functions of the Windows API answered by it.
#ifndef _WIN32
#include "model/backend.h"
#include "model/double_click.h"
#include "vcl/winapi.h"

// A window that goes away leaves the double-click sequence.
HWND__::~HWND__() {
  vcl::TheDoubleClickRule().Forget(this);
}

BOOL IsChild(HWND parent, HWND child) {
  if (parent == nullptr || child == nullptr) {
    return FALSE;
  }
  for (HWND w = child->Parent; w != nullptr; w = w->Parent) {
    if (w == parent) {
      return TRUE;
    }
  }
  return FALSE;
}

BOOL ReleaseCapture() {
  vcl::backend::TheBackend().ReleaseMouseCapture();
  return TRUE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM) {
  if (window == nullptr || window->Control == nullptr) {
    return 0;
  }
  if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MOVE) {
    if (auto* form = dynamic_cast<vcl::TForm*>(window->Control)) {
      form->FormPeer()->BeginMove();
    }
  }
  return 0;
}

// Nothing to set up: the web engines here need no OLE.
HRESULT OleInitialize(void*) {
  return 0;
}
#endif
