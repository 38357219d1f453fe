/*
 * Reads the text, reload link and button rectangle of the page in a view and hands them to a
 * watcher as one JSON string. ReportErrorPage only starts the script; PassOn receives the result
 * later, from the main loop. The watcher is a single pointer shared by all views, and while it is
 * null no script is run.
 */
#include "page_report.h"
#include "watchers.h"
#include "webkit_library.h"

#include <string>

namespace vcl::gtk {
namespace {

constinit ErrorPageWatcher errorPageWatcher = nullptr;

// In a script world of its own: the page's scripts cannot change what it reads.
constexpr char Script[] = R"((() => {
  const button = document.getElementById('reload');
  const box = button ? button.getBoundingClientRect() : {x: 0, y: 0, width: 0, height: 0};
  return JSON.stringify({text: document.body.innerText, reload: button ? button.href : '',
                         button: [box.x, box.y, box.width, box.height]});
})())";

void PassOn(GObject* view, GAsyncResult* result, gpointer) {
  const WebKitFunctions& webkit = WebKit();
  GError* error = nullptr;
  JSCValue* value = webkit.web_view_evaluate_javascript_finish(
      reinterpret_cast<WebKitWebView*>(view), result, &error);
  // A script that failed yields no value, and the watcher is then not called.
  if (value == nullptr) {
    g_clear_error(&error);
    return;
  }
  gchar* json = webkit.jsc_value_to_string(value);
  const std::string shown = json != nullptr ? json : "{}";
  g_free(json);
  g_object_unref(value);
  // Checked again because the watcher may have been taken away while the script ran.
  if (errorPageWatcher != nullptr) {
    errorPageWatcher(shown);
  }
}

} // namespace

void WatchErrorPages(ErrorPageWatcher watcher) {
  errorPageWatcher = watcher;
}

void ReportErrorPage(WebKitWebView* view) {
  if (errorPageWatcher == nullptr) {
    return;
  }
  WebKit().web_view_evaluate_javascript(view, Script, -1, "varnelo-watch", nullptr, nullptr,
                                        &PassOn, nullptr);
}

} // namespace vcl::gtk
