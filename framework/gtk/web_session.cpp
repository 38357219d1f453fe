#include "web_session.h"
#include "gobject_ref.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <string>
#include <unistd.h>

namespace vcl::gtk {
namespace {

constexpr char ProgramFolderName[] = "varnelo";

// The program's folder under `base`, made (for this user only) if need be;
// "" when it cannot be made or written to.
std::string OwnFolderIn(const char* base) {
  GCharPtr folder(g_build_filename(base, ProgramFolderName, nullptr));
  if (g_mkdir_with_parents(folder.get(), 0700) != 0 || g_access(folder.get(), W_OK) != 0) {
    return {};
  }
  return folder.get();
}

GObjectRef<WebKitWebsiteDataManager> NewDataManager() {
  const WebKitFunctions& webkit = WebKit();
  std::string data = OwnFolderIn(g_get_user_data_dir());
  std::string cache = data.empty() ? std::string() : OwnFolderIn(g_get_user_cache_dir());
  if (data.empty() || cache.empty()) {
    return GObjectRef<WebKitWebsiteDataManager>::Take(webkit.website_data_manager_new_ephemeral());
  }
  auto manager = GObjectRef<WebKitWebsiteDataManager>::Take(webkit.website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr));
  // Without a file of their own, cookies last only as long as the program.
  GCharPtr cookies(g_build_filename(data.c_str(), "cookies.sqlite", nullptr));
  webkit.cookie_manager_set_persistent_storage(
      webkit.website_data_manager_get_cookie_manager(manager.Get()), cookies.get(),
      WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return manager;
}

GObjectRef<WebKitWebContext> NewSession() {
  const WebKitFunctions& webkit = WebKit();
  GObjectRef<WebKitWebsiteDataManager> manager = NewDataManager();
  webkit.website_data_manager_set_tls_errors_policy(manager.Get(), WEBKIT_TLS_ERRORS_POLICY_FAIL);
  return GObjectRef<WebKitWebContext>::Take(
      webkit.web_context_new_with_website_data_manager(manager.Get()));
}

} // namespace

WebKitWebContext* WebSession() {
  // Never released, like the engine's library: its processes and threads
  // live until the program ends.
  static const auto* session = new GObjectRef<WebKitWebContext>(NewSession());
  return session->Get();
}

} // namespace vcl::gtk
