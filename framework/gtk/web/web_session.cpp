#include "web_session.h"
#include "gobject_ref.h"
#include "sandbox_check.h"
#include "timers.h"
#include "vcl/forms.h"
#include "vcl/os/user_folders.h"
#include "vcl/sysutils.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <ftw.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vcl::gtk {
namespace {

// What lies in the program's folders for no one but the user: a folder
// 0700, a file 0600, whatever modes an earlier version or umask gave them.
// Symbolic links are not followed.
int MakePrivate(const char* path, const struct stat* info, int kind, struct FTW*) {
  mode_t wanted = kind == FTW_D ? 0700 : 0600;
  if ((kind == FTW_D || kind == FTW_F) && (info->st_mode & 07777) != wanted) {
    chmod(path, wanted);
  }
  return 0; // on with the rest, whatever one entry did
}

// The program's folder under `base`, made (for this user only) if need be,
// and made private if it was not; "" when there is no base or the folder
// cannot be made or written to.
std::string OwnFolderIn(const std::string& base) {
  std::string folder = os::ProgramFolderIn(base);
  if (folder.empty()) {
    return {};
  }
  if (g_mkdir_with_parents(folder.c_str(), 0700) != 0 || g_access(folder.c_str(), W_OK) != 0) {
    return {};
  }
  nftw(folder.c_str(), &MakePrivate, 16, FTW_PHYS);
  return folder;
}

GObjectRef<WebKitWebsiteDataManager> NewDataManager() {
  const WebKitFunctions& webkit = WebKit();
  std::string data = OwnFolderIn(os::DataFolder());
  std::string cache = data.empty() ? std::string() : OwnFolderIn(os::CacheFolder());
  if (data.empty() || cache.empty()) {
    return GObjectRef<WebKitWebsiteDataManager>::Take(webkit.website_data_manager_new_ephemeral());
  }
  auto manager = GObjectRef<WebKitWebsiteDataManager>::Take(
      webkit.website_data_manager_new("base-data-directory", data.c_str(), "base-cache-directory",
                                      cache.c_str(), "origin-storage-ratio", OriginStorageRatio,
                                      "total-storage-ratio", TotalStorageRatio, nullptr));
  // Without a file of their own, cookies last only as long as the program.
  GCharPtr cookies(g_build_filename(data.c_str(), "cookies.sqlite", nullptr));
  webkit.cookie_manager_set_persistent_storage(
      webkit.website_data_manager_get_cookie_manager(manager.Get()), cookies.get(),
      WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return manager;
}

constexpr int SessionReadyPatience = 5'000; // milliseconds

struct SessionState {
  GObjectRef<WebKitWebContext> context;
  bool ready = false;                         // the service workers are gone
  unsigned readyFallback = 0;                 // the timer that ends the wait for them
  std::vector<std::function<void()>> waiting; // calls waiting for them
};

void RunAll(std::vector<std::function<void()>> calls) {
  for (auto& call : calls) {
    Application->Guard(call);
  }
}

// A clear's end, whatever its outcome (`data`: the std::function to run).
void Cleared(GObject* manager, GAsyncResult* result, gpointer data) {
  std::unique_ptr<std::function<void()>> done(static_cast<std::function<void()>*>(data));
  GError* error = nullptr;
  WebKit().website_data_manager_clear_finish(reinterpret_cast<WebKitWebsiteDataManager*>(manager),
                                             result, &error);
  g_clear_error(&error);
  (*done)();
}

void Clear(WebKitWebContext* session, WebKitWebsiteDataTypes types, std::function<void()> done) {
  const WebKitFunctions& webkit = WebKit();
  WebKitWebsiteDataManager* manager = webkit.web_context_get_website_data_manager(session);
  webkit.website_data_manager_clear(manager, types, 0, nullptr, &Cleared,
                                    new std::function<void()>(std::move(done)));
}

GObjectRef<WebKitWebContext> NewSession() {
  const WebKitFunctions& webkit = WebKit();
  // Never a page outside the sandbox; the user is told why there is none.
  if (std::string problem = SandboxProblem(); !problem.empty()) {
    throw Exception(FromUtf8(problem));
  }
  GObjectRef<WebKitWebsiteDataManager> manager = NewDataManager();
  webkit.website_data_manager_set_tls_errors_policy(manager.Get(), WEBKIT_TLS_ERRORS_POLICY_FAIL);
  auto session = GObjectRef<WebKitWebContext>::Take(
      webkit.web_context_new_with_website_data_manager(manager.Get()));
  // The page's process runs in the engine's sandbox (bubblewrap and seccomp):
  // remote content, assumed hostile. Set before the first process starts.
  webkit.web_context_set_sandbox_enabled(session.Get(), TRUE);
  return session;
}

SessionState& State() {
  // Never released, like the engine's library: its processes and threads
  // live until the program ends.
  static auto* state = [] {
    GObjectRef<WebKitWebContext> context = NewSession(); // may throw: nothing made yet
    auto* made = new SessionState;
    made->context = std::move(context);
    auto becomeReady = [made] {
      if (!std::exchange(made->ready, true)) {
        // Once ready, the program sleeps: no timer is left to wake it.
        StopTimer(std::exchange(made->readyFallback, 0));
        RunAll(std::exchange(made->waiting, {}));
      }
    };
    // An engine that never answers must not keep the page from loading.
    made->readyFallback = StartTimer(SessionReadyPatience, becomeReady);
    Clear(made->context.Get(), WEBKIT_WEBSITE_DATA_SERVICE_WORKER_REGISTRATIONS, becomeReady);
    return made;
  }();
  return *state;
}

} // namespace

WebKitWebContext* WebSession() {
  return State().context.Get();
}

void WhenSessionReady(std::function<void()> ready) {
  if (State().ready) {
    ready();
  } else {
    State().waiting.push_back(std::move(ready));
  }
}

void ClearSiteData(std::function<void()> done) {
  Clear(WebSession(), WEBKIT_WEBSITE_DATA_ALL, std::move(done));
}

} // namespace vcl::gtk
