// Move-only owners of Windows handles: each handle is released exactly once.
#pragma once

#include "common_controls.h"

#include <windows.h>

#include <utility>

namespace vcl::win32 {

template <class Handle, auto Free> class UniqueHandle {
public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  ~UniqueHandle() { Reset(); }
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.Detach()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) {
      Reset(other.Detach());
    }
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;

  Handle Get() const { return handle_; }
  explicit operator bool() const { return handle_ != Handle{}; }
  void Reset(Handle handle = Handle{}) {
    if (handle_ != Handle{}) {
      Free(handle_);
    }
    handle_ = handle;
  }
  // Gives up ownership without releasing.
  Handle Detach() { return std::exchange(handle_, Handle{}); }

private:
  Handle handle_{};
};

template <class GdiObject> void DeleteGdiObject(GdiObject object) {
  ::DeleteObject(object);
}
inline void DestroyWindowHandle(HWND window) {
  ::DestroyWindow(window);
}

using UniqueFont = UniqueHandle<HFONT, &DeleteGdiObject<HFONT>>;
using UniqueBrush = UniqueHandle<HBRUSH, &DeleteGdiObject<HBRUSH>>;
using UniqueBitmap = UniqueHandle<HBITMAP, &DeleteGdiObject<HBITMAP>>;
using UniqueWindow = UniqueHandle<HWND, &DestroyWindowHandle>;
using UniqueImageList = UniqueHandle<HIMAGELIST, &DestroyImageList>;

// The screen's device context for as long as this object lives.
class ScreenDC {
public:
  ScreenDC() : dc_(::GetDC(nullptr)) {}
  ~ScreenDC() { ::ReleaseDC(nullptr, dc_); }
  ScreenDC(const ScreenDC&) = delete;
  ScreenDC& operator=(const ScreenDC&) = delete;
  HDC Get() const { return dc_; }

private:
  HDC dc_;
};

// An object selected into a device context, deselected again at scope end.
class SelectedObject {
public:
  SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(::SelectObject(dc, object)) {}
  ~SelectedObject() { ::SelectObject(dc_, previous_); }
  SelectedObject(const SelectedObject&) = delete;
  SelectedObject& operator=(const SelectedObject&) = delete;

private:
  HDC dc_;
  HGDIOBJ previous_;
};

} // namespace vcl::win32
