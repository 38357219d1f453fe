#include "browser_site.h"

#include "page_shortcuts.h"

#include <idispids.h>

namespace vcl::win32::browser {

Site::Site(HWND host) : host_(host), frame_(ComPtr<Frame>::Adopt(new Frame(host))) {}

HRESULT Site::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  if (iid == IID_IUnknown || iid == IID_IOleClientSite) {
    return Give(static_cast<IOleClientSite*>(this), out);
  }
  if (iid == IID_IOleWindow || iid == IID_IOleInPlaceSite) {
    return Give(static_cast<IOleInPlaceSite*>(this), out);
  }
  if (iid == IID_IDocHostUIHandler) {
    return Give(static_cast<IDocHostUIHandler*>(this), out);
  }
  if (iid == IID_IDispatch) {
    return Give(static_cast<IDispatch*>(this), out);
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

// ---- IOleClientSite: nothing to save, no container to browse -----------------

HRESULT Site::SaveObject() {
  return E_NOTIMPL;
}

HRESULT Site::GetMoniker(DWORD, DWORD, IMoniker** moniker) {
  if (moniker != nullptr) {
    *moniker = nullptr;
  }
  return E_NOTIMPL;
}

HRESULT Site::GetContainer(IOleContainer** container) {
  if (container != nullptr) {
    *container = nullptr;
  }
  return E_NOINTERFACE;
}

HRESULT Site::ShowObject() {
  return S_OK;
}

HRESULT Site::OnShowWindow(BOOL) {
  return S_OK;
}

HRESULT Site::RequestNewObjectLayout() {
  return E_NOTIMPL;
}

// ---- IOleInPlaceSite: the control lives in the host window, sized by the host --

HRESULT Site::GetWindow(HWND* window) {
  if (window == nullptr) {
    return E_POINTER;
  }
  *window = host_;
  return S_OK;
}

HRESULT Site::ContextSensitiveHelp(BOOL) {
  return E_NOTIMPL;
}

HRESULT Site::CanInPlaceActivate() {
  return S_OK;
}

HRESULT Site::OnInPlaceActivate() {
  return S_OK;
}

HRESULT Site::OnUIActivate() {
  return S_OK;
}

HRESULT Site::GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                               LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO frameInfo) {
  if (frame == nullptr || document == nullptr || position == nullptr || clip == nullptr ||
      frameInfo == nullptr) {
    return E_POINTER;
  }
  frame_.CopyTo(frame);
  *document = nullptr;
  GetClientRect(host_, position);
  *clip = *position;
  frameInfo->fMDIApp = FALSE;
  frameInfo->hwndFrame = GetAncestor(host_, GA_ROOT);
  frameInfo->haccel = nullptr;
  frameInfo->cAccelEntries = 0;
  return S_OK;
}

HRESULT Site::Scroll(SIZE) {
  return E_NOTIMPL;
}

HRESULT Site::OnUIDeactivate(BOOL) {
  return S_OK;
}

HRESULT Site::OnInPlaceDeactivate() {
  return S_OK;
}

HRESULT Site::DiscardUndoState() {
  return E_NOTIMPL;
}

HRESULT Site::DeactivateAndUndo() {
  return E_NOTIMPL;
}

// The host decides the control's size (the form's layout); it stays as it is.
HRESULT Site::OnPosRectChange(LPCRECT) {
  return S_OK;
}

// ---- IDocHostUIHandler: how the page is shown --------------------------------

// The page has no context menu (view source, open in a new window, ...): the
// host answers that it showed its own, and shows nothing. The mouse's way to
// the menu never reaches the page; this closes the keyboard's (the menu key,
// Shift+F10).
HRESULT Site::ShowContextMenu(DWORD, POINT*, IUnknown*, IDispatch*) {
  return S_OK;
}

HRESULT Site::GetHostInfo(DOCHOSTUIINFO* info) {
  if (info == nullptr) {
    return E_POINTER;
  }
  // The engine's own 2-pixel sunken border stays: the page area's layout
  // places the control 2 pixels up and left of the panel and clips exactly it.
  info->dwFlags = 0;
  info->dwDoubleClick = DOCHOSTUIDBLCLK_DEFAULT;
  info->pchHostCss = nullptr;
  info->pchHostNS = nullptr;
  return S_OK;
}

// The program has no menus or toolbars of its own for the page to replace.
HRESULT Site::ShowUI(DWORD, IOleInPlaceActiveObject*, IOleCommandTarget*, IOleInPlaceFrame*,
                     IOleInPlaceUIWindow*) {
  return S_OK;
}

HRESULT Site::HideUI() {
  return S_OK;
}

HRESULT Site::UpdateUI() {
  return S_OK;
}

HRESULT Site::EnableModeless(BOOL) {
  return S_OK;
}

HRESULT Site::OnDocWindowActivate(BOOL) {
  return S_OK;
}

HRESULT Site::OnFrameWindowActivate(BOOL) {
  return S_OK;
}

HRESULT Site::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) {
  return S_OK;
}

// The document asks its host about each of its shortcuts first: S_OK takes
// it. The ones that lead out of the page do nothing (page_shortcuts.h); the
// rest are the document's.
HRESULT Site::TranslateAccelerator(LPMSG message, const GUID*, DWORD) {
  return message != nullptr && IsRefusedShortcut(PageKeyOf(*message)) ? S_OK : S_FALSE;
}

HRESULT Site::GetOptionKeyPath(LPOLESTR* key, DWORD) {
  if (key != nullptr) {
    *key = nullptr;
  }
  return E_NOTIMPL;
}

HRESULT Site::GetDropTarget(IDropTarget*, IDropTarget** replacement) {
  if (replacement != nullptr) {
    *replacement = nullptr;
  }
  return E_NOTIMPL;
}

HRESULT Site::GetExternal(IDispatch** external) {
  if (external != nullptr) {
    *external = nullptr;
  }
  return E_NOTIMPL;
}

HRESULT Site::TranslateUrl(DWORD, LPWSTR, LPWSTR* translated) {
  if (translated != nullptr) {
    *translated = nullptr;
  }
  return S_FALSE;
}

HRESULT Site::FilterDataObject(IDataObject*, IDataObject** replacement) {
  if (replacement != nullptr) {
    *replacement = nullptr;
  }
  return S_FALSE;
}

// ---- IDispatch: ambient properties ---------------------------------------------

// The control reads Silent from its site when it is sited; answering with the
// control's own value keeps the two from disagreeing. Every other ambient
// property keeps the control's default.
HRESULT Site::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                     UINT*) {
  if (id == DISPID_AMBIENT_SILENT && (flags & DISPATCH_PROPERTYGET) != 0 && result != nullptr) {
    VariantInit(result);
    V_VT(result) = VT_BOOL;
    V_BOOL(result) = silent_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  return DISP_E_MEMBERNOTFOUND;
}

} // namespace vcl::win32::browser
