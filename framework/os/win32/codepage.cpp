// The ANSI code page: the system's (CP_ACP), through the Windows conversions.
//
// As everywhere on Windows, a character the code page lacks becomes its
// default character ('?'), or a look-alike where the system has a best fit
// for it; ToAnsiExact refuses both.
#include "vcl/os/codepage.h"
#include "vcl/sysutils.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

namespace vcl {
namespace {

int CheckedLength(std::size_t size) {
  if (size > static_cast<std::size_t>(INT_MAX))
    throw std::length_error("text too long to convert");
  return static_cast<int>(size);
}

// Converts with `flags`; nothing when the system refuses the text or, where
// `usedDefault` is given, when it had to use the default character.
std::optional<std::string> Narrow(UINT codePage, DWORD flags, const String& text,
                                  BOOL* usedDefault) {
  if (text.empty())
    return std::string();
  const int length = CheckedLength(text.size());
  const int size =
      WideCharToMultiByte(codePage, flags, text.data(), length, nullptr, 0, nullptr, usedDefault);
  if (size <= 0)
    return std::nullopt;
  std::string result(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(codePage, flags, text.data(), length, result.data(), size, nullptr,
                      usedDefault);
  if (usedDefault != nullptr && *usedDefault)
    return std::nullopt;
  return result;
}

String Widen(UINT codePage, const std::string& text) {
  if (text.empty())
    return String();
  const int length = CheckedLength(text.size());
  const int size = MultiByteToWideChar(codePage, 0, text.data(), length, nullptr, 0);
  if (size <= 0)
    return String();
  String result(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), length, result.data(), size);
  return result;
}

} // namespace

AnsiString ToAnsi(const String& text) {
  return Narrow(CP_ACP, 0, text, nullptr).value_or(AnsiString());
}

String ToWide(const AnsiString& text) {
  return Widen(CP_ACP, text);
}

std::string ToUtf8(const String& text) {
  // Unpaired surrogates become U+FFFD.
  return Narrow(CP_UTF8, 0, text, nullptr).value_or(std::string());
}

String FromUtf8(const std::string& text) {
  // Ill-formed sequences become U+FFFD.
  return Widen(CP_UTF8, text);
}

namespace os {

std::string AnsiCodePageName() {
  return "CP" + std::to_string(GetACP());
}

std::optional<AnsiString> ToAnsiExact(const String& text) {
  if (GetACP() == CP_UTF8) // the UTF-8 code page reports no default character
    return Narrow(CP_UTF8, WC_ERR_INVALID_CHARS, text, nullptr);
  BOOL usedDefault = FALSE;
  return Narrow(CP_ACP, WC_NO_BEST_FIT_CHARS, text, &usedDefault);
}

} // namespace os
} // namespace vcl
