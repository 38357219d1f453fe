/*
 * Answers a screen reader's calls about one form by turning each child id into the form itself, a
 * picture or a child window, then asking the model or Windows for the detail. Resolve does that
 * translation afresh on every call from the current lists, so an id can name something else later.
 * Pictures are described here, while child windows are handed out as objects of their own. Answer
 * wraps many of the method bodies and turns exceptions into failure codes. After Disconnect the
 * form pointer is null, and Resolve finds nothing.
 */
#include "form_accessible.h"

#include "oleacc_library.h"

#include <new>

namespace vcl::win32::accessibility {
namespace {

using browser::ComPtr;

// A COM method's answer: what its body returns, or a failure for an
// exception, which must not cross into the caller.
template <class Body> HRESULT Answer(Body body) {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

// Copies the text by its length into a new BSTR that the caller must free with SysFreeString.
// Empty text gives S_FALSE and a null string.
HRESULT GiveText(const String& text, BSTR* out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  *out = nullptr;
  if (text.empty()) {
    return S_FALSE; // no such property
  }
  *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// VariantInit does not release earlier contents, so `out` must not hold a value that still needs
// clearing.
void SetLong(VARIANT* out, LONG value) {
  VariantInit(out);
  V_VT(out) = VT_I4;
  V_I4(out) = value;
}

LONG RoleOf(TAccessibleRole role) {
  switch (role) {
  case TAccessibleRole::PushButton:
    return ROLE_SYSTEM_PUSHBUTTON;
  case TAccessibleRole::Picture:
    return ROLE_SYSTEM_GRAPHIC;
  case TAccessibleRole::BusyIndicator:
    // A progress bar without a value, busy: work under way of no known length.
    return ROLE_SYSTEM_PROGRESSBAR;
  case TAccessibleRole::PageArea:
  case TAccessibleRole::Pane:
    return ROLE_SYSTEM_PANE;
  default:
    return ROLE_SYSTEM_CLIENT;
  }
}

} // namespace

// Ids start at 1 because 0 is CHILDID_SELF: the third picture gets 3. On a result of 0, accHitTest
// and get_accFocus report the form itself. The order must stay the one Resolve uses.
LONG PictureChildId(const TForm& form, const TControl& picture) {
  const auto pictures = form.AccessiblePictures();
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    if (pictures[i] == &picture) {
      return static_cast<LONG>(i + 1);
    }
  }
  return 0;
}

// Stores the handle and the form's address without owning either, so Disconnect must be called
// before the form is destroyed.
FormAccessible::FormAccessible(HWND window, TForm& form) : window_(window), form_(&form) {}

// Clears form_ first, so Connected is already false if releasing the standard object or cutting
// off the proxies leads to another call into this object.
void FormAccessible::Disconnect() {
  form_ = nullptr;
  standard_.Reset();
  // Proxies in screen readers now fail at once instead of calling in.
  CoDisconnectObject(static_cast<IAccessible*>(this), 0);
}

// Walks the direct children from the top of the z-order down, so a change of z-order or visibility
// changes which window an id names. IsWindowVisible looks at the ancestors too: while the form is
// hidden, the list is empty.
std::vector<HWND> FormAccessible::ChildWindows() const {
  std::vector<HWND> windows;
  for (HWND child = GetWindow(window_, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsWindowVisible(child)) {
      windows.push_back(child);
    }
  }
  return windows;
}

// Treats the pictures and the windows as two lists laid end to end. With 2 pictures and 1 visible
// window, id 2 is index 1, the second picture; id 3 is index 2, past the pictures, so windows[2 -
// 2]; id 4 leads to 3 - 2 = 1, beyond the single window, so the kind is None. A disconnected
// object gives None as well.
FormAccessible::Child FormAccessible::Resolve(const VARIANT& child) const {
  if (V_VT(&child) != VT_I4 || !Connected()) {
    return {};
  }
  const LONG id = V_I4(&child);
  if (id == CHILDID_SELF) {
    return {Child::Self};
  }
  if (id < 0) {
    return {};
  }
  const auto pictures = form_->AccessiblePictures();
  const auto index = static_cast<std::size_t>(id - 1);
  if (index < pictures.size()) {
    return {Child::Picture, pictures[index]};
  }
  const auto windows = ChildWindows();
  // The index is at least pictures.size() here, so the unsigned subtraction cannot wrap.
  if (index - pictures.size() < windows.size()) {
    return {Child::Window, nullptr, windows[index - pictures.size()]};
  }
  return {};
}

// The caller owns the reference placed in `object`. OBJID_WINDOW asks for the window as a whole,
// not just its client area.
HRESULT FormAccessible::WindowObject(HWND child, IDispatch** object) const {
  const OleaccFunctions* oleacc = Oleacc();
  if (oleacc == nullptr) {
    return E_FAIL;
  }
  return oleacc->AccessibleObjectFromWindow(child, static_cast<DWORD>(OBJID_WINDOW), IID_IDispatch,
                                            reinterpret_cast<void**>(object));
}

// Created on first need and kept in standard_, so the returned pointer is borrowed: callers must
// not release it and must be ready for null.
IAccessible* FormAccessible::Standard() {
  const OleaccFunctions* oleacc = Oleacc();
  if (!standard_ && oleacc != nullptr && Connected()) {
    oleacc->CreateStdAccessibleObject(window_, OBJID_CLIENT, IID_IAccessible,
                                      reinterpret_cast<void**>(standard_.Receive()));
  }
  return standard_.Get();
}

// ---- IUnknown and IDispatch -------------------------------------------------------

HRESULT FormAccessible::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  // The three interfaces form one inheritance chain, so a single pointer serves them all, and
  // IUnknown has the same address each time, as COM identity requires.
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IAccessible) {
    return Give(static_cast<IAccessible*>(this), out);
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

// A count of 0 tells clients that there is no type information, which agrees with E_NOTIMPL from
// the three methods below.
HRESULT FormAccessible::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) {
    return E_POINTER;
  }
  *count = 0;
  return S_OK;
}

HRESULT FormAccessible::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info != nullptr) {
    *info = nullptr;
  }
  return E_NOTIMPL;
}

HRESULT FormAccessible::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}

HRESULT FormAccessible::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                               UINT*) {
  return E_NOTIMPL;
}

// ---- The tree ------------------------------------------------------------------

HRESULT FormAccessible::get_accParent(IDispatch** parent) {
  if (parent == nullptr) {
    return E_POINTER;
  }
  *parent = nullptr;
  // Standard checks Connected only before creating the object and would still return one it had
  // kept, so the window is checked here as well.
  IAccessible* standard = Connected() ? Standard() : nullptr;
  return standard != nullptr ? standard->get_accParent(parent) : CO_E_OBJNOTCONNECTED;
}

HRESULT FormAccessible::get_accChildCount(long* count) {
  if (count == nullptr) {
    return E_POINTER;
  }
  *count = 0;
  return Answer([&] {
    if (!Connected()) {
      return CO_E_OBJNOTCONNECTED;
    }
    *count = static_cast<long>(form_->AccessiblePictures().size() + ChildWindows().size());
    return S_OK;
  });
}

HRESULT FormAccessible::get_accChild(VARIANT child, IDispatch** object) {
  if (object == nullptr) {
    return E_POINTER;
  }
  *object = nullptr;
  return Answer([&] {
    const Child found = Resolve(child);
    switch (found.What) {
    case Child::Self:
      return Give(static_cast<IDispatch*>(this), reinterpret_cast<void**>(object));
    case Child::Picture:
      return S_FALSE; // a simple child: its parent answers for it
    case Child::Window:
      return WindowObject(found.Handle, object);
    // None covers both an id outside the lists and a form that has gone; Connected tells the two
    // apart.
    default:
      return Connected() ? E_INVALIDARG : CO_E_OBJNOTCONNECTED;
    }
  });
}

// Resolves the start, computes a neighbouring id, then resolves that one to see whether it is a
// picture, returned as a number, or a window, returned as an object. With 2 pictures and 1 window,
// next from id 2 gives 3, the window; next from 3 gives 4, above the count, so S_FALSE.
HRESULT FormAccessible::accNavigate(long direction, VARIANT start, VARIANT* end) {
  if (end == nullptr) {
    return E_POINTER;
  }
  VariantInit(end);
  return Answer([&]() -> HRESULT {
    const Child from = Resolve(start);
    if (from.What == Child::None) {
      return Connected() ? E_INVALIDARG : CO_E_OBJNOTCONNECTED;
    }
    long count = 0;
    get_accChildCount(&count);
    // Stays 0 when a child is asked for a direction not handled below; the range check then
    // answers S_FALSE.
    LONG target = 0;
    if (from.What == Child::Self) {
      if (direction == NAVDIR_FIRSTCHILD) {
        target = 1;
      } else if (direction == NAVDIR_LASTCHILD) {
        target = count;
      } else {
        // Among the window's parts (title bar, menu, client area): the system knows.
        IAccessible* standard = Standard();
        return standard != nullptr ? standard->accNavigate(direction, start, end) : S_FALSE;
      }
    } else {
      const LONG id = V_I4(&start);
      if (direction == NAVDIR_NEXT || direction == NAVDIR_RIGHT || direction == NAVDIR_DOWN) {
        target = id + 1;
      } else if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_LEFT ||
                 direction == NAVDIR_UP) {
        target = id - 1;
      }
    }
    // Also covers a form without children, where the first child would be 1 with a count of 0 and
    // the last child 0.
    if (target < 1 || target > count) {
      return S_FALSE;
    }
    VARIANT id;
    SetLong(&id, target);
    const Child found = Resolve(id);
    if (found.What == Child::Window) {
      IDispatch* object = nullptr;
      if (FAILED(WindowObject(found.Handle, &object))) {
        return S_FALSE;
      }
      // The reference from WindowObject passes to the caller inside the VARIANT, and clearing that
      // releases it.
      V_VT(end) = VT_DISPATCH;
      V_DISPATCH(end) = object;
      return S_OK;
    }
    *end = id;
    return S_OK;
  });
}

HRESULT FormAccessible::accHitTest(long x, long y, VARIANT* child) {
  if (child == nullptr) {
    return E_POINTER;
  }
  VariantInit(child);
  return Answer([&]() -> HRESULT {
    if (!Connected()) {
      return CO_E_OBJNOTCONNECTED;
    }
    POINT point{x, y};
    // MSAA passes screen coordinates, while the tests below work in client coordinates.
    ScreenToClient(window_, &point);
    RECT client;
    GetClientRect(window_, &client);
    if (!PtInRect(&client, point)) {
      return S_FALSE;
    }
    // Hidden windows are skipped to agree with ChildWindows. Where no child lies under the point,
    // the result is window_ itself, which is not a hit on a child. If a child yields no object,
    // the search goes on among the pictures.
    HWND below = ChildWindowFromPointEx(window_, point, CWP_SKIPINVISIBLE);
    if (below != nullptr && below != window_) {
      IDispatch* object = nullptr;
      if (SUCCEEDED(WindowObject(below, &object))) {
        V_VT(child) = VT_DISPATCH;
        V_DISPATCH(child) = object;
        return S_OK;
      }
    }
    // The picture that takes the mouse there, if it is in the tree.
    TControl* picture = form_->ControlAtPos({static_cast<int>(point.x), static_cast<int>(point.y)});
    const LONG id = picture != nullptr ? PictureChildId(*form_, *picture) : 0;
    SetLong(child, id != 0 ? id : CHILDID_SELF);
    return S_OK;
  });
}

// ---- What each child is -------------------------------------------------------------

HRESULT FormAccessible::get_accName(VARIANT child, BSTR* name) {
  return Answer([&]() -> HRESULT {
    const Child found = Resolve(child);
    if (found.What == Child::Picture) {
      return GiveText(found.Control->AccessibleName(), name);
    }
    if (found.What == Child::Self) {
      return GiveText(form_->Caption, name);
    }
    // The comma expression clears the out-parameter before giving E_INVALIDARG. Child windows end
    // here too, as their own objects supply their names.
    return name == nullptr ? E_POINTER : (*name = nullptr, E_INVALIDARG);
  });
}

HRESULT FormAccessible::get_accDescription(VARIANT child, BSTR* description) {
  return Answer([&]() -> HRESULT {
    const Child found = Resolve(child);
    if (found.What == Child::Picture) {
      return GiveText(found.Control->AccessibleDescription(), description);
    }
    if (found.What == Child::Self) {
      return GiveText(form_->AccessibleDescription(), description);
    }
    return description == nullptr ? E_POINTER : (*description = nullptr, E_INVALIDARG);
  });
}

HRESULT FormAccessible::get_accRole(VARIANT child, VARIANT* role) {
  if (role == nullptr) {
    return E_POINTER;
  }
  VariantInit(role);
  return Answer([&]() -> HRESULT {
    const Child found = Resolve(child);
    if (found.What == Child::Picture) {
      SetLong(role, RoleOf(found.Control->AccessibleRole()));
    } else if (found.What == Child::Self) {
      SetLong(role, ROLE_SYSTEM_CLIENT);
    } else {
      return E_INVALIDARG;
    }
    return S_OK;
  });
}

HRESULT FormAccessible::get_accState(VARIANT child, VARIANT* state) {
  if (state == nullptr) {
    return E_POINTER;
  }
  VariantInit(state);
  return Answer([&]() -> HRESULT {
    const Child found = Resolve(child);
    LONG flags = 0;
    const bool available = IsWindowEnabled(window_) != FALSE;
    if (found.What == Child::Self) {
      flags = STATE_SYSTEM_FOCUSABLE;
      // The client area is focused only while no picture is, so the form and a picture are not
      // both reported as focused.
      if (GetFocus() == window_ && form_->FocusedPicture() == nullptr) {
        flags |= STATE_SYSTEM_FOCUSED;
      }
    } else if (found.What == Child::Picture) {
      TControl& picture = *found.Control;
      if (picture.KeyboardReachable()) {
        flags |= STATE_SYSTEM_FOCUSABLE;
        if (form_->FocusedPicture() == &picture && GetFocus() == window_) {
          flags |= STATE_SYSTEM_FOCUSED;
        }
      }
      if (picture.AccessibleBusy()) {
        flags |= STATE_SYSTEM_BUSY | STATE_SYSTEM_ANIMATED;
      }
      if (picture.AccessibleRole() == TAccessibleRole::Picture) {
        flags |= STATE_SYSTEM_READONLY;
      }
    } else {
      return E_INVALIDARG;
    }
    if (!available) {
      flags |= STATE_SYSTEM_UNAVAILABLE;
    }
    SetLong(state, flags);
    return S_OK;
  });
}

HRESULT FormAccessible::get_accDefaultAction(VARIANT child, BSTR* action) {
  return Answer([&]() -> HRESULT {
    const Child found = Resolve(child);
    if (found.What == Child::Picture) {
      return GiveText(found.Control->HasDefaultAction() ? DefaultActionName : L"", action);
    }
    if (found.What == Child::Self) {
      return GiveText(L"", action);
    }
    return action == nullptr ? E_POINTER : (*action = nullptr, E_INVALIDARG);
  });
}

HRESULT FormAccessible::accLocation(long* left, long* top, long* width, long* height,
                                    VARIANT child) {
  if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) {
    return E_POINTER;
  }
  *left = *top = *width = *height = 0;
  return Answer([&]() -> HRESULT {
    const Child found = Resolve(child);
    RECT area{};
    if (found.What == Child::Picture) {
      const TRect r = found.Control->ClientRectInForm();
      area = {r.Left, r.Top, r.Right, r.Bottom};
    } else if (found.What == Child::Self) {
      GetClientRect(window_, &area);
    } else {
      return E_INVALIDARG;
    }
    // Converts the two corners from client to screen coordinates. With the client origin at (300,
    // 200), a picture at 10, 20, 110, 60 becomes 310, 220, 410, 260: left 310, top 220, width 100,
    // height 40.
    MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&area), 2);
    *left = area.left;
    *top = area.top;
    *width = area.right - area.left;
    *height = area.bottom - area.top;
    return S_OK;
  });
}

// ---- The keyboard and the actions -----------------------------------------------------

HRESULT FormAccessible::get_accFocus(VARIANT* focus) {
  if (focus == nullptr) {
    return E_POINTER;
  }
  VariantInit(focus);
  return Answer([&]() -> HRESULT {
    if (!Connected()) {
      return CO_E_OBJNOTCONNECTED;
    }
    // GetFocus knows only the calling thread's windows; with the focus in another program it gives
    // null, which ends in S_FALSE.
    HWND focused = GetFocus();
    if (focused == window_) {
      TControl* picture = form_->FocusedPicture();
      const LONG id = picture != nullptr ? PictureChildId(*form_, *picture) : 0;
      SetLong(focus, id != 0 ? id : CHILDID_SELF);
      return S_OK;
    }
    // In a window of the client area: that window's object.
    for (HWND child : ChildWindows()) {
      // IsChild covers nested windows, so a focus deep inside still leads to the direct child that
      // is in the tree.
      if (focused != nullptr && (focused == child || IsChild(child, focused))) {
        IDispatch* object = nullptr;
        if (SUCCEEDED(WindowObject(child, &object))) {
          V_VT(focus) = VT_DISPATCH;
          V_DISPATCH(focus) = object;
          return S_OK;
        }
      }
    }
    return S_FALSE; // the focus is elsewhere
  });
}

HRESULT FormAccessible::accSelect(long flags, VARIANT child) {
  return Answer([&]() -> HRESULT {
    const Child found = Resolve(child);
    if (found.What == Child::None) {
      return Connected() ? E_INVALIDARG : CO_E_OBJNOTCONNECTED;
    }
    // Compared as a whole, so taking the focus combined with another flag is refused too.
    if (flags != SELFLAG_TAKEFOCUS) {
      return DISP_E_MEMBERNOTFOUND; // nothing here is selected
    }
    if (found.What == Child::Self) {
      form_->FocusPicture(nullptr);
      return S_OK;
    }
    if (found.What != Child::Picture || !found.Control->KeyboardReachable() ||
        !IsWindowEnabled(window_)) {
      return E_FAIL;
    }
    form_->FocusPicture(found.Control);
    return S_OK;
  });
}

HRESULT FormAccessible::accDoDefaultAction(VARIANT child) {
  return Answer([&]() -> HRESULT {
    const Child found = Resolve(child);
    if (found.What == Child::None) {
      return Connected() ? E_INVALIDARG : CO_E_OBJNOTCONNECTED;
    }
    // Tested before the window's enabled state, so a child without an action gets the same answer
    // either way.
    if (found.What != Child::Picture || !found.Control->HasDefaultAction()) {
      return DISP_E_MEMBERNOTFOUND;
    }
    // A click cannot reach a window disabled under a box or a dialog.
    if (!IsWindowEnabled(window_)) {
      return E_FAIL;
    }
    // Run from the message loop: the screen reader waits for this answer,
    // and the action may show a dialog or close the window.
    found.Control->PostDefaultAction();
    return S_OK;
  });
}

// ---- Properties the pictures do not have ------------------------------------------------

HRESULT FormAccessible::get_accValue(VARIANT child, BSTR* value) {
  if (value == nullptr) {
    return E_POINTER;
  }
  *value = nullptr;
  // The code alone tells an unknown id from a child without a value; the string is null in both
  // cases.
  return Resolve(child).What == Child::None ? E_INVALIDARG : DISP_E_MEMBERNOTFOUND;
}

HRESULT FormAccessible::get_accHelp(VARIANT child, BSTR* help) {
  if (help == nullptr) {
    return E_POINTER;
  }
  *help = nullptr;
  return Resolve(child).What == Child::None ? E_INVALIDARG : S_FALSE;
}

// Either out-parameter may be null. The child is not examined, since the answer is the same for
// all.
HRESULT FormAccessible::get_accHelpTopic(BSTR* file, VARIANT, long* topic) {
  if (file != nullptr) {
    *file = nullptr;
  }
  if (topic != nullptr) {
    *topic = 0;
  }
  return DISP_E_MEMBERNOTFOUND;
}

HRESULT FormAccessible::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) {
  if (shortcut == nullptr) {
    return E_POINTER;
  }
  *shortcut = nullptr;
  return Resolve(child).What == Child::None ? E_INVALIDARG : S_FALSE;
}

HRESULT FormAccessible::get_accSelection(VARIANT* selection) {
  if (selection == nullptr) {
    return E_POINTER;
  }
  VariantInit(selection);
  return S_FALSE; // nothing here is selected
}

HRESULT FormAccessible::put_accName(VARIANT, BSTR) {
  return E_NOTIMPL;
}

HRESULT FormAccessible::put_accValue(VARIANT, BSTR) {
  return E_NOTIMPL;
}

} // namespace vcl::win32::accessibility
