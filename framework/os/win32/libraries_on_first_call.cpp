// The shell and OLE Automation serve only what comes after the main window
// shows (starting the client, the browser control, the addresses it hands to
// the default browser), so they stay out of the start-up: the program calls
// their functions through import slots of its own, which point at first to a
// stand-in that loads the library, puts the real function in the slot and
// calls it. (MinGW-w64's delay-load import libraries leave the 32-bit slots
// empty.) A function missing here is an undefined reference at link time, as
// neither library is linked.
#include <windows.h>

#include <oleauto.h>
#include <shellapi.h>
#include <shlobj.h>

// The assembler name of a function's import slot.
#ifdef _WIN64
#define IMPORT_SLOT(name, argumentBytes) "__imp_" #name
#else
#define IMPORT_SLOT(name, argumentBytes) "__imp__" #name "@" #argumentBytes
#endif

namespace {

// The function `name` of `library`, which from now on the slot holds.
template <class Function> Function Resolve(void*& slot, const wchar_t* library, const char* name) {
  HMODULE module = LoadLibraryW(library);
  FARPROC function = module != nullptr ? GetProcAddress(module, name) : nullptr;
  if (function == nullptr) {
    FatalAppExitW(0, L"无法加载系统组件。");
  }
  slot = reinterpret_cast<void*>(function);
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(function));
}

constexpr wchar_t Shell[] = L"shell32.dll";
constexpr wchar_t Automation[] = L"oleaut32.dll";

HINSTANCE WINAPI FirstShellExecuteA(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
HINSTANCE WINAPI FirstShellExecuteW(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
BOOL WINAPI FirstSHGetSpecialFolderPathA(HWND, LPSTR, int, BOOL);
BSTR WINAPI FirstSysAllocStringLen(const OLECHAR*, UINT);
void WINAPI FirstSysFreeString(BSTR);
UINT WINAPI FirstSysStringLen(BSTR);
HRESULT WINAPI FirstVariantChangeType(VARIANTARG*, VARIANTARG*, USHORT, VARTYPE);
HRESULT WINAPI FirstVariantClear(VARIANTARG*);
void WINAPI FirstVariantInit(VARIANTARG*);

} // namespace

extern "C" {
void* shellExecuteA asm(IMPORT_SLOT(ShellExecuteA,
                                    24)) = reinterpret_cast<void*>(&FirstShellExecuteA);
void* shellExecuteW asm(IMPORT_SLOT(ShellExecuteW,
                                    24)) = reinterpret_cast<void*>(&FirstShellExecuteW);
void* shGetSpecialFolderPathA asm(IMPORT_SLOT(SHGetSpecialFolderPathA, 16)) =
    reinterpret_cast<void*>(&FirstSHGetSpecialFolderPathA);
void* sysAllocStringLen asm(IMPORT_SLOT(SysAllocStringLen,
                                        8)) = reinterpret_cast<void*>(&FirstSysAllocStringLen);
void* sysFreeString asm(IMPORT_SLOT(SysFreeString,
                                    4)) = reinterpret_cast<void*>(&FirstSysFreeString);
void* sysStringLen asm(IMPORT_SLOT(SysStringLen, 4)) = reinterpret_cast<void*>(&FirstSysStringLen);
void* variantChangeType asm(IMPORT_SLOT(VariantChangeType,
                                        16)) = reinterpret_cast<void*>(&FirstVariantChangeType);
void* variantClear asm(IMPORT_SLOT(VariantClear, 4)) = reinterpret_cast<void*>(&FirstVariantClear);
void* variantInit asm(IMPORT_SLOT(VariantInit, 4)) = reinterpret_cast<void*>(&FirstVariantInit);
}

namespace {

HINSTANCE WINAPI FirstShellExecuteA(HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters,
                                    LPCSTR directory, INT show) {
  return Resolve<decltype(&ShellExecuteA)>(shellExecuteA, Shell, "ShellExecuteA")(
      window, verb, file, parameters, directory, show);
}

HINSTANCE WINAPI FirstShellExecuteW(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                                    LPCWSTR directory, INT show) {
  return Resolve<decltype(&ShellExecuteW)>(shellExecuteW, Shell, "ShellExecuteW")(
      window, verb, file, parameters, directory, show);
}

BOOL WINAPI FirstSHGetSpecialFolderPathA(HWND window, LPSTR path, int folder, BOOL create) {
  return Resolve<decltype(&SHGetSpecialFolderPathA)>(
      shGetSpecialFolderPathA, Shell, "SHGetSpecialFolderPathA")(window, path, folder, create);
}

BSTR WINAPI FirstSysAllocStringLen(const OLECHAR* text, UINT length) {
  return Resolve<decltype(&SysAllocStringLen)>(sysAllocStringLen, Automation,
                                               "SysAllocStringLen")(text, length);
}

void WINAPI FirstSysFreeString(BSTR text) {
  Resolve<decltype(&SysFreeString)>(sysFreeString, Automation, "SysFreeString")(text);
}

UINT WINAPI FirstSysStringLen(BSTR text) {
  return Resolve<decltype(&SysStringLen)>(sysStringLen, Automation, "SysStringLen")(text);
}

HRESULT WINAPI FirstVariantChangeType(VARIANTARG* to, VARIANTARG* from, USHORT flags,
                                      VARTYPE type) {
  return Resolve<decltype(&VariantChangeType)>(variantChangeType, Automation,
                                               "VariantChangeType")(to, from, flags, type);
}

HRESULT WINAPI FirstVariantClear(VARIANTARG* value) {
  return Resolve<decltype(&VariantClear)>(variantClear, Automation, "VariantClear")(value);
}

void WINAPI FirstVariantInit(VARIANTARG* value) {
  Resolve<decltype(&VariantInit)>(variantInit, Automation, "VariantInit")(value);
}

} // namespace
