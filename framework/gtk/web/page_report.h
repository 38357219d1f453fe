// What the program's own error page shows, for the end-to-end tests, which
// cannot read a page's text from outside the process: where
// VARNELO_TEST_PAGE_LOG names a file, each error page shown appends one line
// to it: {"text":"...","reload":"...","button":[x,y,width,height]}, its text
// as laid out, the reload button's address and its place in the page. Without
// the variable this does nothing.
#pragma once

#include <webkit2/webkit2.h>

namespace vcl::gtk {

void ReportErrorPage(WebKitWebView* view);

} // namespace vcl::gtk
