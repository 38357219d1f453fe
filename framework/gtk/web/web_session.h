// The web engine's session, shared by every web view: logins and site data
// kept between runs of the program, as the Windows browser control keeps
// them. Persistent cookies, local storage and IndexedDB live under
// $XDG_DATA_HOME/varnelo, the cache under $XDG_CACHE_HOME/varnelo; session
// cookies end with the program. Both folders are the user's alone (0700, the
// files in them 0600, also when an earlier run left them open to others).
// Pages with an invalid certificate are refused. The page's process runs in
// the engine's sandbox.
#pragma once

#include "webkit_library.h"

namespace vcl::gtk {

// Made on first use. When those folders cannot be made (a read-only home),
// the session is kept in memory only, and the page still works. Throws
// Exception, saying why and what to do, where the sandbox cannot start.
WebKitWebContext* WebSession();

} // namespace vcl::gtk
