// A box shown, passed on to the box watcher, if one is set (watchers.h).
#pragma once

#include <string>

namespace vcl::gtk {

void ReportShownBox(const std::string& caption, const std::string& text);

} // namespace vcl::gtk
