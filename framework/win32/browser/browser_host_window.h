// The window that holds the browser control: a child of the panel, with the
// control's own windows below it. It is the browser's window handle.
#pragma once

#include "vcl/types.h"

#include <windows.h>

#include <functional>
#include <vector>

namespace vcl::win32::browser {

class HostWindow {
public:
  // Created hidden, with no size.
  explicit HostWindow(HWND parent);
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;
  ~HostWindow();

  // Null once the window is gone (its parent may destroy it first).
  HWND Handle() const { return window_; }
  // In the parent's client coordinates.
  void SetBounds(const TRect& rect);
  void SetVisible(bool visible);
  RECT ClientRect() const;

  // The host window that is `window` or one of its ancestors; null when none is.
  static HostWindow* Containing(HWND window);
  // Tells every host window below the top-level window `frame` that the
  // frame was activated or deactivated.
  static void TellFrameActivation(HWND frame, bool active);
  // Gives the focus to the first visible host window below `frame`; true
  // when the focus lies below one now.
  static bool FocusFirstIn(HWND frame);

  // What the hosted control makes of a keyboard message; true when it took it.
  std::function<bool(MSG&)> KeyFilter;
  // Called while the window is being destroyed, before its children go.
  std::function<void()> Destroying;
  // The top-level window around it was activated (true) or deactivated.
  std::function<void(bool)> FrameActivation;
  // The window received the focus: the hosted control is to take it.
  std::function<void()> FocusWanted;

private:
  static ATOM Class();
  static std::vector<HostWindow*> Below(HWND frame);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
};

} // namespace vcl::win32::browser
