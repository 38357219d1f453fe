// What the web engine tells of a response, as the server sent it.
#pragma once

#include "webkit_library.h"

#include <string>

namespace vcl::gtk {

// The response's Content-Disposition header in the bytes the server sent
// (disposition_header.h reads it); "" without one.
std::string DispositionOf(WebKitURIResponse* response);

// The address the response came from, after redirects; "".
std::string AddressOf(WebKitURIResponse* response);

} // namespace vcl::gtk
