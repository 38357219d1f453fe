// What a screen reader finds in a form's client area (MSAA): the window
// answers WM_GETOBJECT for OBJID_CLIENT with this object. The pictures the
// model puts in the accessibility tree are its simple children (child ids 1
// to n, in the model's order), with their role, name, description, default
// action, place, state and the keyboard's focus; the windows in the client
// area (the page) follow them as children with objects of their own, which
// the system and the browser describe. Narrator reads it through the
// system's MSAA proxy, NVDA directly.
#pragma once

#include "browser/browser_com.h"
#include "vcl/forms.h"

#include <oleacc.h>

#include <vector>

namespace vcl::win32::accessibility {

// The child id of a picture of `form` in the tree now; 0 when it is not in it.
LONG PictureChildId(const TForm& form, const TControl& picture);

class FormAccessible final : public browser::ComObject<IAccessible> {
public:
  // The object of `window`, the native window of `form`.
  FormAccessible(HWND window, TForm& form);

  // The window is going: every later call answers that the object is gone,
  // and the screen readers that hold it are cut off.
  void Disconnect();

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override;

  // IDispatch: the object is used through its methods only.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override;

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override;
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override;
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override;
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override;
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override;
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override;
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override;
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override;
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override;
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override;
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override;
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override;
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override;
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override;
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT child) override;
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override;
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override;
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override;
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override;
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override;

private:
  // What a child id names now: the client area itself, a picture, a window
  // in the client area, or nothing.
  struct Child {
    enum Kind { Self, Picture, Window, None } What = None;
    TControl* Control = nullptr;
    HWND Handle = nullptr;
  };
  Child Resolve(const VARIANT& child) const;
  std::vector<HWND> ChildWindows() const;
  // The accessible object of a window in the client area, as IDispatch.
  HRESULT WindowObject(HWND child, IDispatch** object) const;
  // The system's own object of the client area: its parent and its place
  // among the window's parts.
  IAccessible* Standard();
  bool Connected() const { return form_ != nullptr && IsWindow(window_); }

  HWND window_;
  TForm* form_;
  browser::ComPtr<IAccessible> standard_;
};

} // namespace vcl::win32::accessibility
