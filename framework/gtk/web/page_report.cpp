#include "page_report.h"
#include "webkit_library.h"

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace vcl::gtk {
namespace {

// In a script world of its own: the page's scripts cannot change what it reads.
constexpr char Script[] = R"((() => {
  const button = document.getElementById('reload');
  const box = button ? button.getBoundingClientRect() : {x: 0, y: 0, width: 0, height: 0};
  return JSON.stringify({text: document.body.innerText, reload: button ? button.href : '',
                         button: [box.x, box.y, box.width, box.height]});
})())";

void Append(GObject* view, GAsyncResult* result, gpointer) {
  const WebKitFunctions& webkit = WebKit();
  GError* error = nullptr;
  JSCValue* value = webkit.web_view_evaluate_javascript_finish(
      reinterpret_cast<WebKitWebView*>(view), result, &error);
  if (value == nullptr) {
    g_clear_error(&error);
    return;
  }
  gchar* json = webkit.jsc_value_to_string(value);
  std::string line = std::string(json != nullptr ? json : "{}") + "\n";
  g_free(json);
  g_object_unref(value);
  const char* log = std::getenv("VARNELO_TEST_PAGE_LOG");
  const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    return;
  }
  [[maybe_unused]] const ssize_t written = write(fd, line.data(), line.size());
  close(fd);
}

} // namespace

void ReportErrorPage(WebKitWebView* view) {
  const char* log = std::getenv("VARNELO_TEST_PAGE_LOG");
  if (log == nullptr || *log == '\0') {
    return;
  }
  WebKit().web_view_evaluate_javascript(view, Script, -1, "varnelo-test", nullptr, nullptr, &Append,
                                        nullptr);
}

} // namespace vcl::gtk
