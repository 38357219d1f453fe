// Failed system and COM calls as the framework's exceptions.
#pragma once

#include "vcl/sysutils.h"

#include <windows.h>

namespace vcl::win32 {

// The system's description of an error code (an HRESULT or a Win32 code).
String SystemErrorMessage(HRESULT code);

// Raises Exception with the system's description when `result` is a failure.
inline void ThrowIfFailed(HRESULT result) {
  if (FAILED(result)) {
    throw Exception(SystemErrorMessage(result));
  }
}

} // namespace vcl::win32
