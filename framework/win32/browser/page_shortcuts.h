// The control's own shortcuts that lead out of the page: Ctrl+N (a new
// browser window), Ctrl+O and Ctrl+L (an address box, where any address,
// file: among them, could be typed) and Ctrl+P (printing). The program has
// none of them: they do nothing. Every other key (Tab, Enter, editing,
// copy and paste, find in the page, F5) goes to the page as before.
#pragma once

#include <windows.h>

namespace vcl::win32::browser {

struct PageKey {
  UINT message; // WM_KEYDOWN, WM_CHAR, ...
  WPARAM key;   // the virtual key (or the character)
  bool control; // Ctrl held
  bool alt;     // Alt held (Ctrl+Alt is AltGr on many keyboards: a character)
};

// The key of a queued message, with the keyboard state the thread had when
// the message was taken from the queue.
PageKey PageKeyOf(const MSG& message);

// Whether the key is one of the shortcuts above.
bool IsRefusedShortcut(const PageKey& key);

} // namespace vcl::win32::browser
