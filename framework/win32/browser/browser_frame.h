// The in-place frame the browser control asks its site for: the top-level
// window around the host. It has no menus, toolbars or accelerators to offer.
#pragma once

#include "browser_com.h"

#include <oleidl.h>

namespace vcl::win32::browser {

class Frame final : public ComObject<IOleInPlaceFrame> {
public:
  explicit Frame(HWND host) : host_(host) {}

  // The object the control named as active (SetActiveObject): the one that
  // hears of the frame's activation and is offered the keys; nullptr for none.
  IOleInPlaceActiveObject* ActiveObject() const { return active_.Get(); }
  // Lets go of it: the object holds its site, which holds this frame.
  void ForgetActiveObject() { active_.Reset(); }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;
  // IOleWindow
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enterMode) override;
  // IOleInPlaceUIWindow
  HRESULT STDMETHODCALLTYPE GetBorder(LPRECT border) override;
  HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS widths) override;
  HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS widths) override;
  HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* object,
                                            LPCOLESTR name) override;
  // IOleInPlaceFrame
  HRESULT STDMETHODCALLTYPE InsertMenus(HMENU shared, LPOLEMENUGROUPWIDTHS widths) override;
  HRESULT STDMETHODCALLTYPE SetMenu(HMENU shared, HOLEMENU descriptor, HWND object) override;
  HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU shared) override;
  HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR text) override;
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) override;
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG message, WORD command) override;

private:
  HWND host_;
  ComPtr<IOleInPlaceActiveObject> active_;
};

} // namespace vcl::win32::browser
