// The few Windows names the program uses. On Windows these are the real API;
// elsewhere the framework supplies the same names with the same meaning.
#pragma once

#ifdef _WIN32
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>
#include <windows.h>
#else
#include <cstdint>

struct HWND__; // a window of the framework's model
using HWND = HWND__*;
using HANDLE = void*;
using HINSTANCE = void*;
using BOOL = int;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HRESULT = std::int32_t;
using LPSECURITY_ATTRIBUTES = void*;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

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
constexpr int HTCAPTION = 2;

constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;
constexpr WPARAM VK_ESCAPE = 0x1B;
constexpr WPARAM VK_SPACE = 0x20;

constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWMINNOACTIVE = 7;

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;

constexpr int MAX_PATH = 260;
constexpr int CSIDL_PROGRAM_FILES = 0x0026;

// Window relations and messages (the framework's model of windows).
BOOL IsChild(HWND parent, HWND child);
BOOL ReleaseCapture();
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HRESULT OleInitialize(void* reserved);

// Kernel objects: the single-instance marker.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, const char* name);
DWORD GetLastError();
BOOL CloseHandle(HANDLE handle);

// Shell: special folders and starting programs or documents.
BOOL SHGetSpecialFolderPathA(HWND owner, char* path, int csidl, BOOL create);
HINSTANCE ShellExecuteA(HWND owner, const char* verb, const char* file, const char* parameters,
                        const char* directory, int showCommand);
#endif
