#include "screen.h"

#include "unique_handle.h"

namespace vcl::win32 {

int ScreenPixelsPerInch() {
  ScreenDC screen;
  return GetDeviceCaps(screen.Get(), LOGPIXELSY);
}

TRect ScreenRect() {
  return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

int StartupShowCommand() {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  return (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWDEFAULT;
}

} // namespace vcl::win32
