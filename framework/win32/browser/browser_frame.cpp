#include "browser_frame.h"

namespace vcl::win32::browser {

HRESULT Frame::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  if (iid == IID_IUnknown || iid == IID_IOleWindow || iid == IID_IOleInPlaceUIWindow ||
      iid == IID_IOleInPlaceFrame) {
    return Give(static_cast<IOleInPlaceFrame*>(this), out);
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

HRESULT Frame::GetWindow(HWND* window) {
  if (window == nullptr) {
    return E_POINTER;
  }
  *window = GetAncestor(host_, GA_ROOT);
  return *window != nullptr ? S_OK : E_FAIL;
}

HRESULT Frame::ContextSensitiveHelp(BOOL) {
  return E_NOTIMPL;
}

// No toolbars: the control gets no border space.
HRESULT Frame::GetBorder(LPRECT) {
  return INPLACE_E_NOTOOLSPACE;
}

HRESULT Frame::RequestBorderSpace(LPCBORDERWIDTHS) {
  return INPLACE_E_NOTOOLSPACE;
}

HRESULT Frame::SetBorderSpace(LPCBORDERWIDTHS) {
  return INPLACE_E_NOTOOLSPACE;
}

HRESULT Frame::SetActiveObject(IOleInPlaceActiveObject* object, LPCOLESTR) {
  active_ = ComPtr<IOleInPlaceActiveObject>::Share(object);
  return S_OK;
}

HRESULT Frame::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) {
  return E_NOTIMPL;
}

HRESULT Frame::SetMenu(HMENU, HOLEMENU, HWND) {
  return S_OK;
}

HRESULT Frame::RemoveMenus(HMENU) {
  return E_NOTIMPL;
}

HRESULT Frame::SetStatusText(LPCOLESTR) {
  return S_OK;
}

HRESULT Frame::EnableModeless(BOOL) {
  return S_OK;
}

// The program has no accelerators of its own.
HRESULT Frame::TranslateAccelerator(LPMSG, WORD) {
  return S_FALSE;
}

} // namespace vcl::win32::browser
