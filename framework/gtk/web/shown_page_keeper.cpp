#include "shown_page_keeper.h"
#include "vcl/forms.h"

#include <utility>

namespace vcl::gtk {

ShownPageKeeper::ShownPageKeeper(WebKitWebView* view, std::function<bool()> ownErrorPageShown)
    : ownErrorPageShown_(std::move(ownErrorPageShown)) {
  signals_.Connect(view, "load-changed", G_CALLBACK(&ShownPageKeeper::OnLoadChanged), this);
  signals_.Connect(view, "load-failed", G_CALLBACK(&ShownPageKeeper::OnLoadFailed), this);
}

void ShownPageKeeper::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* me = static_cast<ShownPageKeeper*>(self);
  switch (event) {
  case WEBKIT_LOAD_STARTED:
    me->failed_ = false;
    me->committed_ = false;
    break;
  case WEBKIT_LOAD_COMMITTED:
    me->committed_ = true;
    break;
  case WEBKIT_LOAD_FINISHED:
    if (!me->failed_ && !me->ownErrorPageShown_()) {
      me->restoring_ = false;
      const gchar* uri = WebKit().web_view_get_uri(view);
      me->shown_ = uri != nullptr ? uri : "";
    }
    break;
  default:
    break;
  }
}

gboolean ShownPageKeeper::OnLoadFailed(WebKitWebView* view, WebKitLoadEvent event, gchar*, GError*,
                                       gpointer self) {
  auto* me = static_cast<ShownPageKeeper*>(self);
  me->failed_ = true;
  if (me->shown_.empty() || me->ownErrorPageShown_()) {
    return FALSE; // the first page, or a reload of its error page: an error page shows
  }
  if (me->committed_ || event != WEBKIT_LOAD_STARTED) {
    me->Restore(view); // the shown page has gone already
  }
  return TRUE; // no error page in the shown page's place
}

// Loads the shown page again; once: a page that cannot come back is not
// asked for again and again.
void ShownPageKeeper::Restore(WebKitWebView* view) {
  if (std::exchange(restoring_, true)) {
    return;
  }
  std::string again = shown_;
  Application->Guard([&] { WebKit().web_view_load_uri(view, again.c_str()); });
}

} // namespace vcl::gtk
