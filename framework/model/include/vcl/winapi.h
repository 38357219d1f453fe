// The few Windows names the program uses. On Windows these are the real API;
// elsewhere the framework supplies the same names with the same meaning: the
// kernel and shell ones from the OS services (vcl/os/kernel_shell.h), the
// window ones from the framework's model of windows.
#pragma once

#include "vcl/os/kernel_shell.h"

#ifdef _WIN32
#include <ole2.h>
#include <windows.h>
#else

struct POINT {
  long x;
  long y;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_CONTEXTMENU = 0x007B;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;

constexpr WPARAM SC_MOVE = 0xF010;

constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;
constexpr WPARAM VK_END = 0x23;
constexpr WPARAM VK_HOME = 0x24;
constexpr WPARAM VK_LEFT = 0x25;
constexpr WPARAM VK_RIGHT = 0x27;
constexpr WPARAM VK_F6 = 0x75;

// Window relations and messages (the framework's model of windows).
BOOL IsChild(HWND parent, HWND child);
BOOL ReleaseCapture();
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HRESULT OleInitialize(void* reserved);
#endif
