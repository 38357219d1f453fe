// Once the portal's page has been shown, nothing a page asks for takes it
// away: a navigation of the page itself that is refused (a redirect to
// data:, file:, about:blank) or fails (a site that cannot be reached) leaves
// the shown page in its place and working, where the engine would put its
// error page instead; if the engine has already let go of the shown page (a
// load that failed after it replaced it), that page is loaded again. (When the
// page's process ends, page_process_watch.h takes over.) Before a page has been shown, and while
// the program's own error page for a first load that failed is shown (it is no page of the web), a
// failed load is not this class's business.
#pragma once

#include "gobject_ref.h"
#include "webkit_library.h"

#include <functional>
#include <string>

namespace vcl::gtk {

class ShownPageKeeper {
public:
  // Watches `view` from now on, for as long as this exists. Made before
  // anything else handles the view's failed loads. `ownErrorPageShown` tells
  // whether the view shows the program's own error page.
  ShownPageKeeper(WebKitWebView* view, std::function<bool()> ownErrorPageShown);
  ShownPageKeeper(const ShownPageKeeper&) = delete;
  ShownPageKeeper& operator=(const ShownPageKeeper&) = delete;

  // The address of the page last shown whole; "" before.
  const std::string& ShownAddress() const { return shown_; }

private:
  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
  static gboolean OnLoadFailed(WebKitWebView* view, WebKitLoadEvent event, gchar* uri,
                               GError* error, gpointer self);
  void Restore(WebKitWebView* view);

  std::function<bool()> ownErrorPageShown_;
  std::string shown_;      // the address of the page last shown whole; "" before
  bool failed_ = false;    // the current load failed
  bool committed_ = false; // the current load has replaced the shown page
  bool restoring_ = false; // the shown page is being loaded again
  SignalConnections signals_;
};

} // namespace vcl::gtk
