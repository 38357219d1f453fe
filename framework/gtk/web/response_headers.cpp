/*
 * Reads text off a WebKit response; a null response, a missing header set or a missing value each
 * ends as an empty string.
 */
#include "response_headers.h"
#include "disposition_header.h"

namespace vcl::gtk {

std::string DispositionOf(WebKitURIResponse* response) {
  // Fetched before the null check, so even a null response loads the library, which may throw.
  const WebKitFunctions& webkit = WebKit();
  SoupMessageHeaders* headers =
      response != nullptr ? webkit.uri_response_get_http_headers(response) : nullptr;
  const char* value = headers != nullptr
                          ? webkit.soup_message_headers_get_one(headers, "Content-Disposition")
                          : nullptr;
  return value != nullptr ? HeaderBytes(value) : std::string();
}

std::string AddressOf(WebKitURIResponse* response) {
  const char* uri = response != nullptr ? WebKit().uri_response_get_uri(response) : nullptr;
  return uri != nullptr ? uri : "";
}

} // namespace vcl::gtk
