#include "webkit_library.h"
#include "vcl/sysutils.h"

#include <dlfcn.h>

#include <string>

namespace vcl::gtk {
namespace {

// The library of the WebKitGTK 4.1 interface whose headers we build against.
constexpr char LibraryName[] = "libwebkit2gtk-4.1.so.0";

// Said in the user's language, with the system's reason and what to do.
[[noreturn]] void Fail(const std::string& what) {
  const char* reason = dlerror();
  throw Exception(FromUtf8(what + (reason != nullptr ? std::string("（") + reason + "）" : "") +
                           "。请安装或更新 libwebkit2gtk-4.1-0 软件包，然后重新启动本程序。"));
}

WebKitFunctions Load() {
  // Loaded as linking would (global, lazy binding) and never unloaded: the
  // engine's threads and types live until the program ends.
  void* library = dlopen(LibraryName, RTLD_LAZY | RTLD_GLOBAL);
  if (library == nullptr) {
    Fail("网页引擎无法加载");
  }
  WebKitFunctions functions;
#define VARNELO_WEBKIT_RESOLVE(name)                                                               \
  functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(library, "webkit_" #name));    \
  if (functions.name == nullptr) {                                                                 \
    Fail("网页引擎缺少函数 webkit_" #name);                                                        \
  }
  VARNELO_WEBKIT_FUNCTIONS(VARNELO_WEBKIT_RESOLVE)
#undef VARNELO_WEBKIT_RESOLVE
  // The engine's own libraries are searched too.
#define VARNELO_SOUP_RESOLVE(name)                                                                 \
  functions.soup_##name =                                                                          \
      reinterpret_cast<decltype(functions.soup_##name)>(dlsym(library, "soup_" #name));            \
  if (functions.soup_##name == nullptr) {                                                          \
    Fail("网页引擎缺少函数 soup_" #name);                                                          \
  }
  VARNELO_SOUP_FUNCTIONS(VARNELO_SOUP_RESOLVE)
#undef VARNELO_SOUP_RESOLVE
#define VARNELO_JSC_RESOLVE(name)                                                                  \
  functions.jsc_##name =                                                                           \
      reinterpret_cast<decltype(functions.jsc_##name)>(dlsym(library, "jsc_" #name));              \
  if (functions.jsc_##name == nullptr) {                                                           \
    Fail("网页引擎缺少函数 jsc_" #name);                                                           \
  }
  VARNELO_JSC_FUNCTIONS(VARNELO_JSC_RESOLVE)
#undef VARNELO_JSC_RESOLVE
  return functions;
}

} // namespace

void SetWebEngineEnvironment() {
  // Pages are drawn without the GPU (the view's settings say so too). Said up
  // front, making the first web context no longer waits while the engine
  // sets up GPU drawing (an EGL display probed: some 70 ms before the page's
  // process can start). The engine's processes inherit it.
  g_setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", TRUE);
  // Nor does it hand the page's pictures over as GPU buffers (DMA-BUF): the
  // plain path keeps no GPU memory manager in the program, some 4 MiB less.
  g_setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", TRUE);
}

const WebKitFunctions& WebKit() {
  static const WebKitFunctions functions = Load();
  return functions;
}

} // namespace vcl::gtk
