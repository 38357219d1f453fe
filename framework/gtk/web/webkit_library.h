// The web engine's library, loaded when the first web view is made instead of
// at start-up: linked into the program, its hundred-odd libraries and their
// symbols cost some 40 ms before main(), which the window need not wait for.
// The headers give the types; the functions come from here.
#pragma once

#include <webkit2/webkit2.h>

namespace vcl::gtk {

// Every WebKitGTK function the backend calls, without the "webkit_" of its name.
// The headers' checked casts (WEBKIT_DOWNLOAD(...)) call type functions that
// are not loaded: the backend casts plainly.
#define VARNELO_WEBKIT_FUNCTIONS(X)                                                                \
  X(website_data_manager_new)                                                                      \
  X(website_data_manager_new_ephemeral)                                                            \
  X(website_data_manager_get_cookie_manager)                                                       \
  X(website_data_manager_set_tls_errors_policy)                                                    \
  X(website_data_manager_clear)                                                                    \
  X(website_data_manager_clear_finish)                                                             \
  X(web_context_get_website_data_manager)                                                          \
  X(web_view_get_is_web_process_responsive)                                                        \
  X(web_view_terminate_web_process)                                                                \
  X(web_view_get_main_resource)                                                                    \
  X(web_resource_get_data)                                                                         \
  X(web_resource_get_data_finish)                                                                  \
  X(uri_response_get_status_code)                                                                  \
  X(cookie_manager_set_persistent_storage)                                                         \
  X(web_context_new_with_website_data_manager)                                                     \
  X(web_view_new_with_context)                                                                     \
  X(web_view_get_settings)                                                                         \
  X(web_view_load_uri)                                                                             \
  X(web_view_get_uri)                                                                              \
  X(web_view_load_alternate_html)                                                                  \
  X(web_view_reload)                                                                               \
  X(web_view_stop_loading)                                                                         \
  X(web_view_is_loading)                                                                           \
  X(web_view_go_back)                                                                              \
  X(web_view_go_forward)                                                                           \
  X(web_view_can_go_back)                                                                          \
  X(web_view_can_go_forward)                                                                       \
  X(web_view_get_zoom_level)                                                                       \
  X(web_view_set_zoom_level)                                                                       \
  X(web_view_evaluate_javascript)                                                                  \
  X(web_view_evaluate_javascript_finish)                                                           \
  X(network_error_quark)                                                                           \
  X(policy_error_quark)                                                                            \
  X(settings_set_hardware_acceleration_policy)                                                     \
  X(settings_set_enable_fullscreen)                                                                \
  X(web_context_set_sandbox_enabled)                                                               \
  X(script_dialog_get_dialog_type)                                                                 \
  X(script_dialog_confirm_set_confirmed)                                                           \
  X(script_dialog_prompt_get_default_text)                                                         \
  X(script_dialog_prompt_set_text)                                                                 \
  X(permission_request_deny)                                                                       \
  X(authentication_request_cancel)                                                                 \
  X(policy_decision_ignore)                                                                        \
  X(policy_decision_download)                                                                      \
  X(navigation_policy_decision_get_navigation_action)                                              \
  X(navigation_action_get_request)                                                                 \
  X(navigation_action_is_user_gesture)                                                             \
  X(response_policy_decision_get_request)                                                          \
  X(response_policy_decision_get_response)                                                         \
  X(response_policy_decision_is_main_frame_main_resource)                                          \
  X(response_policy_decision_is_mime_type_supported)                                               \
  X(uri_request_get_uri)                                                                           \
  X(uri_response_get_http_headers)                                                                 \
  X(uri_response_get_content_length)                                                               \
  X(uri_response_get_uri)                                                                          \
  X(uri_response_get_mime_type)                                                                    \
  X(download_get_web_view)                                                                         \
  X(download_get_response)                                                                         \
  X(download_get_received_data_length)                                                             \
  X(download_get_estimated_progress)                                                               \
  X(download_set_allow_overwrite)                                                                  \
  X(download_set_destination)                                                                      \
  X(download_cancel)                                                                               \
  X(download_error_quark)

// The functions of the engine's HTTP library (libsoup, which it loads) that
// the backend calls, without the "soup_" of their names.
#define VARNELO_SOUP_FUNCTIONS(X) X(message_headers_get_one)

// The functions of the engine's script library (JavaScriptCore) that the
// backend calls, without the "jsc_" of their names.
#define VARNELO_JSC_FUNCTIONS(X) X(value_to_string)

struct WebKitFunctions {
#define VARNELO_WEBKIT_MEMBER(name) decltype(&::webkit_##name) name = nullptr;
  VARNELO_WEBKIT_FUNCTIONS(VARNELO_WEBKIT_MEMBER)
#undef VARNELO_WEBKIT_MEMBER
#define VARNELO_SOUP_MEMBER(name) decltype(&::soup_##name) soup_##name = nullptr;
  VARNELO_SOUP_FUNCTIONS(VARNELO_SOUP_MEMBER)
#undef VARNELO_SOUP_MEMBER
#define VARNELO_JSC_MEMBER(name) decltype(&::jsc_##name) jsc_##name = nullptr;
  VARNELO_JSC_FUNCTIONS(VARNELO_JSC_MEMBER)
#undef VARNELO_JSC_MEMBER
};

// Loads the library on first use; throws Exception if it cannot be loaded.
const WebKitFunctions& WebKit();

// Tells the engine, through the environment, how it is to run here: before
// the program starts any thread (the environment is not safe to change
// beside others), and so before the library loads.
void SetWebEngineEnvironment();

} // namespace vcl::gtk
