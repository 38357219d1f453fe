/*
 * Turns text into an owned BSTR, throwing bad_alloc on failure, and variants into text, giving an
 * empty string when conversion fails.
 */
#include "browser_com.h"

#include <windows.h>

#include <new>

namespace vcl::win32::browser {

Bstr::Bstr(const String& text)
    : text_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {
  // Empty text still yields a valid BSTR, so null means the allocation failed.
  if (text_ == nullptr) {
    throw std::bad_alloc();
  }
}

String VariantText(const VARIANT& value) {
  if (V_VT(&value) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(&value) != nullptr) {
    return VariantText(*V_VARIANTREF(&value));
  }
  if (V_VT(&value) == VT_BSTR) {
    return V_BSTR(&value) != nullptr ? String(V_BSTR(&value), SysStringLen(V_BSTR(&value)))
                                     : String();
  }
  VARIANT text;
  VariantInit(&text);
  String result;
  if (SUCCEEDED(VariantChangeType(&text, const_cast<VARIANT*>(&value), 0, VT_BSTR)) &&
      V_BSTR(&text) != nullptr) {
    result.assign(V_BSTR(&text), SysStringLen(V_BSTR(&text)));
  }
  // Frees the converted string, which `result` has already copied.
  VariantClear(&text);
  return result;
}

} // namespace vcl::win32::browser
