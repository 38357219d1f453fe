// The Windows kernel and shell names the program uses (the single-instance
// marker, special folders, starting programs), with the basic Windows types
// they are declared in. On Windows these are the real API; elsewhere the OS
// services supply the same names with the same meaning. vcl/winapi.h adds the
// window names on top.
#pragma once

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>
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

constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOWMINNOACTIVE = 7;

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;

constexpr int MAX_PATH = 260;
constexpr int CSIDL_PROGRAM_FILES = 0x0026;

// Kernel objects: the single-instance marker.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, const char* name);
DWORD GetLastError();
BOOL CloseHandle(HANDLE handle);

// Shell: special folders and starting programs or documents.
BOOL SHGetSpecialFolderPathA(HWND owner, char* path, int csidl, BOOL create);
HINSTANCE ShellExecuteA(HWND owner, const char* verb, const char* file, const char* parameters,
                        const char* directory, int showCommand);
#endif
