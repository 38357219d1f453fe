// The web engine's session, shared by every web view: logins and site data
// kept between runs of the program, as the Windows browser control keeps
// them. Persistent cookies, local storage and IndexedDB live under
// $XDG_DATA_HOME/varnelo, the cache under $XDG_CACHE_HOME/varnelo; session
// cookies end with the program. Both folders are the user's alone (0700, the
// files in them 0600, also when an earlier run left them open to others).
// Pages with an invalid certificate are refused. The page's process runs in
// the engine's sandbox.
//
// No site can fill the user's disk: one site may store at most
// OriginStorageRatio of the volume that holds the data folder (beyond it the
// page's writes fail, QuotaExceededError), all sites together
// TotalStorageRatio (beyond it the engine evicts the oldest). The service
// workers a page registered are removed at each start, so that when the
// portal cannot be reached the page shown is the program's own, not one a
// worker made up.
#pragma once

#include "webkit_library.h"

#include <functional>

namespace vcl::gtk {

// Made on first use. When those folders cannot be made (a read-only home),
// the session is kept in memory only, and the page still works. Throws
// Exception, saying why and what to do, where the sandbox cannot start.
WebKitWebContext* WebSession();

inline constexpr double OriginStorageRatio = 0.05;
inline constexpr double TotalStorageRatio = 0.10;

// Runs `ready` once the session may load its first page: when the service
// workers of earlier runs are gone (at once if they are).
void WhenSessionReady(std::function<void()> ready);

// Removes everything the sites stored: cookies (and so logins), site storage,
// caches, service workers. Runs `done` afterwards, whether or not all of it
// could be removed.
void ClearSiteData(std::function<void()> done);

} // namespace vcl::gtk
