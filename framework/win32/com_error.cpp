#include "com_error.h"

#include <cwchar>

namespace vcl::win32 {

String SystemErrorMessage(HRESULT code) {
  wchar_t* text = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  String message = length != 0 ? String(text, length) : String();
  LocalFree(text);
  // The system's texts end in a line break.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r')) {
    message.pop_back();
  }
  if (message.empty()) {
    wchar_t number[16];
    swprintf(number, 16, L"0x%08lX", static_cast<unsigned long>(code));
    message = L"System error " + String(number);
  }
  return message;
}

} // namespace vcl::win32
