// The web engine's library, loaded when the first web view is made instead of
// at start-up: linked into the program, its hundred-odd libraries and their
// symbols cost some 40 ms before main(), which the window need not wait for.
// The headers give the types; the functions come from here.
#pragma once

#include <webkit2/webkit2.h>

namespace vcl::gtk {

// Every WebKitGTK function the backend calls, without the "webkit_" of its name.
#define VARNELO_WEBKIT_FUNCTIONS(X)                                                                \
  X(web_view_new)                                                                                  \
  X(web_view_get_settings)                                                                         \
  X(web_view_load_uri)                                                                             \
  X(web_view_get_uri)                                                                              \
  X(settings_set_hardware_acceleration_policy)                                                     \
  X(script_dialog_get_dialog_type)                                                                 \
  X(script_dialog_confirm_set_confirmed)                                                           \
  X(script_dialog_prompt_get_default_text)                                                         \
  X(script_dialog_prompt_set_text)                                                                 \
  X(permission_request_deny)                                                                       \
  X(authentication_request_cancel)

struct WebKitFunctions {
#define VARNELO_WEBKIT_MEMBER(name) decltype(&::webkit_##name) name = nullptr;
  VARNELO_WEBKIT_FUNCTIONS(VARNELO_WEBKIT_MEMBER)
#undef VARNELO_WEBKIT_MEMBER
};

// Loads the library on first use; throws Exception if it cannot be loaded.
const WebKitFunctions& WebKit();

} // namespace vcl::gtk
