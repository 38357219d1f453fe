// The program's own error page as shown, read from the page and passed on to
// the error page watcher, if one is set (watchers.h); without one nothing is
// read.
#pragma once

#include <webkit2/webkit2.h>

namespace vcl::gtk {

void ReportErrorPage(WebKitWebView* view);

} // namespace vcl::gtk
