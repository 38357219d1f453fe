// The page the web view shows in place of the portal when it cannot be
// loaded: made here from a template, in the users' language, with every text
// put into it escaped; it loads nothing and runs no script.
#pragma once

#include "load_failure.h"

#include <string>

namespace vcl::gtk {

// `address` and `detail` (the engine's error code) in UTF-8, as they came.
std::string ErrorPageHtml(LoadFailure failure, const std::string& address,
                          const std::string& detail);

// The text with &, <, >, " and ' as character references.
std::string HtmlEscaped(const std::string& text);

} // namespace vcl::gtk
