// The user's way to clear what the portal stored on this computer (a login
// that no longer works, a site storage that keeps the page from working):
// asked first, since it ends the login.
#pragma once

#include <functional>

namespace vcl::gtk {

// Asks; if the user agrees, clears everything the sites stored and runs
// `cleared` afterwards.
void OfferToClearSiteData(std::function<void()> cleared);

} // namespace vcl::gtk
