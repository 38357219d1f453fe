// What the program shows that cannot be read from outside its process (a GTK
// dialog's text: there is no accessibility bus on the tests' displays; the
// text of the program's own error page), for a watcher inside it. The
// end-to-end tests' build of the program sets watchers that write it down
// (tests/e2e/gtk/watchers); the shipped program sets none, and then nothing
// is read or passed on.
#pragma once

#include <string>

namespace vcl::gtk {

// A box shown: its caption and text, UTF-8.
using BoxWatcher = void (*)(const std::string& caption, const std::string& text);

// The program's own error page shown, as JSON:
// {"text":"...","reload":"...","button":[x,y,width,height]}, its text as laid
// out, the reload button's address and its place in the page.
using ErrorPageWatcher = void (*)(const std::string& json);

// Set before the first box or page shows; nullptr stops watching.
void WatchBoxes(BoxWatcher watcher);
void WatchErrorPages(ErrorPageWatcher watcher);

// For the same build, so that its tests need not wait two minutes: how long a
// download may receive nothing before it is ended. A value below 1 is ignored.
void SetDownloadStallSeconds(int seconds);

} // namespace vcl::gtk
