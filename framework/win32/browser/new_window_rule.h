// What becomes of a page's request for a new window (a link with a target of
// its own, window.open): the control never opens one. A web address (http,
// https) that the user's own click or key press asked for goes to the user's
// default browser, one per click, as on the Linux face; anything else
// (file:, javascript:, other programs' schemes, a script's own requests) is
// refused.
#pragma once

#include "vcl/types.h"

#include <windows.h>

namespace vcl::win32::browser {

// `flags`: the NWMF flags of the control's NewWindow3 event.
bool HandsOffNewWindow(const String& url, DWORD flags);

// Whether an address the page navigates to is a mail address (mailto:),
// which the program hands to the user's mail program itself, without the
// fields that attach files, instead of letting the control hand it on as it
// came.
bool IsMailAddress(const String& url);

} // namespace vcl::win32::browser
