// What a shown box says, for the end-to-end tests: a GTK dialog's text cannot
// be read from outside the process (there is no accessibility bus on their
// displays), so where VARNELO_TEST_BOX_LOG names a file, every box appends one
// line to it: {"pid":N,"caption":"...","text":"..."} in UTF-8. Without the
// variable this does nothing.
#pragma once

#include <string>

namespace vcl::gtk {

void ReportShownBox(const std::string& caption, const std::string& text);

} // namespace vcl::gtk
