// The WebBrowser control hosted in place, and its share of the message loop.
#pragma once

#include "model/backend.h"

namespace vcl::win32 {

// The browser control as a child window of `parent`.
std::unique_ptr<backend::BrowserPeer> CreateWebBrowserPeer(TWebBrowser& browser, HWND parent);

// Offers a keyboard message to the in-place active browser object whose window
// contains the message's window (its TranslateAccelerator), so that typing,
// Tab, Enter and copy/paste work in the page. True when the browser took it:
// the message is then neither translated nor dispatched.
bool TranslateBrowserAccelerator(MSG& message);

} // namespace vcl::win32
