// The native window of a windowed control, and how window messages find the
// peer that owns the window: a window property names the peer, set when the
// window is created and removed before it is destroyed.
#pragma once

#include "unique_handle.h"
#include "vcl/controls.h"

namespace vcl::win32 {

// Window classes of our own.
inline constexpr wchar_t FormClass[] = L"VarneloForm";
inline constexpr wchar_t PanelClass[] = L"VarneloPanel";

// Registers the window classes above (once per process).
void RegisterPeerWindowClasses();

class PeerWindow {
public:
  explicit PeerWindow(TWinControl& control) : control_(control) {}
  virtual ~PeerWindow();
  PeerWindow(const PeerWindow&) = delete;
  PeerWindow& operator=(const PeerWindow&) = delete;

  HWND Hwnd() const { return window_.Get(); }
  TWinControl& Control() const { return control_; }

  // A message for a window of our own class. Runs under the application's
  // guard, so an exception is shown and goes no further.
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  // A notification code (WM_COMMAND) from a system control of ours.
  virtual void OnNotify(WORD code) { (void)code; }

protected:
  // A window of one of our own classes, answered by OnMessage.
  void CreateOwnWindow(const wchar_t* className, DWORD exStyle, DWORD style, const TRect& bounds,
                       HWND parent);
  // A child window of a system class (EDIT, BUTTON, STATIC); its parent
  // reports its notifications to OnNotify.
  void CreateSystemControl(const wchar_t* className, DWORD exStyle, DWORD style, HWND parent);
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
  // WM_COMMAND from a child: handed to the child's peer.
  static void ForwardNotification(WPARAM wParam, LPARAM lParam);

private:
  friend LRESULT CALLBACK PeerWindowProc(HWND, UINT, WPARAM, LPARAM);
  void Attach(HWND window);

  TWinControl& control_;
  UniqueWindow window_;
};

// The peer whose window this is; nullptr for windows that are not ours.
PeerWindow* PeerWindowOf(HWND window);

} // namespace vcl::win32
