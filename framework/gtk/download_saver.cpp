#include "download_saver.h"
#include "dialogs.h"
#include "download_names.h"
#include "partial_file.h"
#include "save_dialog.h"
#include "vcl/forms.h"
#include "web_session.h"

#include <algorithm>
#include <cerrno>

namespace vcl::gtk {

struct DownloadSaver::Transfer {
  Transfer(DownloadSaver& saver, WebKitDownload* download)
      : saver(saver), download(GObjectRef<WebKitDownload>::Share(download)) {}

  DownloadSaver& saver;
  GObjectRef<WebKitDownload> download;
  std::string offeredName;
  std::string target; // where the user chose to save it; "" until then
  std::unique_ptr<PartialFile> partial;
  bool failed = false;
  bool ended = false;
  SignalConnections signals;
};

namespace {

// The file name of the response's Content-Disposition header, as sent; "" without one.
std::string DispositionName(WebKitDownload* download) {
  const WebKitFunctions& webkit = WebKit();
  WebKitURIResponse* response = webkit.download_get_response(download);
  SoupMessageHeaders* headers =
      response != nullptr ? webkit.uri_response_get_http_headers(response) : nullptr;
  if (headers == nullptr) {
    return {};
  }
  char* disposition = nullptr;
  GHashTable* parameters = nullptr;
  std::string name;
  if (webkit.soup_message_headers_get_content_disposition(headers, &disposition, &parameters)) {
    // libsoup puts a name given as filename*= (RFC 5987) here too, decoded.
    if (auto* value = static_cast<const char*>(g_hash_table_lookup(parameters, "filename"))) {
      name = value;
    }
    g_free(disposition);
    g_hash_table_destroy(parameters);
  }
  return name;
}

// Fewer bytes than the server announced: the engine reports a connection
// that closed early as a finished download.
bool CameShort(WebKitDownload* download) {
  const WebKitFunctions& webkit = WebKit();
  WebKitURIResponse* response = webkit.download_get_response(download);
  guint64 announced = response != nullptr ? webkit.uri_response_get_content_length(response) : 0;
  return announced != 0 && webkit.download_get_received_data_length(download) < announced;
}

bool IsDownloadError(const GError* error, WebKitDownloadError code) {
  return error->domain == WebKit().download_error_quark() && error->code == code;
}

// A file's name and folder as the user reads them.
std::string NameOf(const std::string& path) {
  GCharPtr shown(g_filename_display_basename(path.c_str()));
  return shown.get();
}

std::string FolderOf(const std::string& path) {
  GCharPtr folder(g_path_get_dirname(path.c_str()));
  GCharPtr shown(g_filename_display_name(folder.get()));
  return shown.get();
}

} // namespace

DownloadSaver::DownloadSaver(WebKitWebView* view, GtkWindow* owner)
    : view_(view), owner_(GObjectRef<GtkWidget>::Share(GTK_WIDGET(owner))) {
  signals_.Connect(WebSession(), "download-started", G_CALLBACK(&DownloadSaver::OnStarted), this);
}

DownloadSaver::~DownloadSaver() {
  signals_.DisconnectAll();
  for (const auto& transfer : transfers_) {
    transfer->signals.DisconnectAll();
    if (!transfer->ended) {
      WebKit().download_cancel(transfer->download.Get());
    }
  }
}

void DownloadSaver::OnStarted(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  auto* me = static_cast<DownloadSaver*>(self);
  WebKitWebView* view = WebKit().download_get_web_view(download);
  if (view == nullptr) {
    WebKit().download_cancel(download); // no page asked for it, and no one to ask where
    return;
  }
  if (view != me->view_) {
    return; // another view's, which its own saver takes
  }
  auto transfer = std::make_shared<Transfer>(*me, download);
  Transfer* data = transfer.get();
  transfer->signals.Connect(download, "decide-destination",
                            G_CALLBACK(&DownloadSaver::OnDecideDestination), data);
  transfer->signals.Connect(download, "failed", G_CALLBACK(&DownloadSaver::OnFailed), data);
  transfer->signals.Connect(download, "finished", G_CALLBACK(&DownloadSaver::OnFinished), data);
  me->transfers_.push_back(std::move(transfer));
}

// The response has come: the engine waits, holding the data back, until the
// user has chosen a place (StartWriting) or the download is cancelled.
gboolean DownloadSaver::OnDecideDestination(WebKitDownload* download, gchar* suggested,
                                            gpointer data) {
  auto* transfer = static_cast<Transfer*>(data);
  DownloadSaver& me = transfer->saver;
  bool queued = false;
  Application->Guard([&] {
    transfer->offeredName =
        OfferedFileName(DispositionName(download), suggested != nullptr ? suggested : "");
    auto found = std::find_if(me.transfers_.begin(), me.transfers_.end(),
                              [&](const auto& t) { return t.get() == transfer; });
    if (found != me.transfers_.end()) {
      me.waiting_.push_back(*found);
      // Not inside the engine's signal: the dialog runs a loop of its own.
      me.deferred_.Post([&me] { me.AskNext(); });
      queued = true;
    }
  });
  if (!queued) {
    WebKit().download_cancel(download); // never written anywhere unasked
  }
  return TRUE; // the engine's own choice of place is never taken
}

void DownloadSaver::AskNext() {
  if (asking_ || waiting_.empty()) {
    return;
  }
  std::shared_ptr<Transfer> transfer = waiting_.front();
  waiting_.pop_front();
  asking_ = true;
  std::optional<std::string> target;
  if (!transfer->ended) {
    target = RunSaveDialog(GTK_WINDOW(owner_.Get()), DownloadFolder(), transfer->offeredName);
  }
  asking_ = false;
  if (!transfer->ended) {
    if (target) {
      StartWriting(*transfer, *target);
    } else {
      WebKit().download_cancel(transfer->download.Get());
    }
  } else if (target && transfer->failed) {
    // It broke off while the dialog was open.
    transfer->target = *target;
    SayTransferFailed(*transfer);
  }
  deferred_.Post([this] { AskNext(); });
}

void DownloadSaver::StartWriting(Transfer& transfer, const std::string& target) {
  const WebKitFunctions& webkit = WebKit();
  transfer.target = target;
  int error = 0;
  transfer.partial = PartialFile::Create(target, error);
  if (!transfer.partial) {
    SayCannotSave(transfer, error);
    transfer.signals.DisconnectAll(); // its cancellation needs no word of its own
    webkit.download_cancel(transfer.download.Get());
    Forget(transfer);
    return;
  }
  // The partial file is ours, made for the engine to fill.
  webkit.download_set_allow_overwrite(transfer.download.Get(), TRUE);
  webkit.download_set_destination(transfer.download.Get(), transfer.partial->Path().c_str());
}

void DownloadSaver::OnFailed(WebKitDownload*, GError* error, gpointer data) {
  auto* transfer = static_cast<Transfer*>(data);
  DownloadSaver& me = transfer->saver;
  Application->Guard([&] {
    transfer->failed = true;
    transfer->partial.reset(); // the chosen file was never touched
    if (transfer->target.empty() ||
        IsDownloadError(error, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
      return; // not chosen yet (AskNext tells), or the user's own cancellation
    }
    if (IsDownloadError(error, WEBKIT_DOWNLOAD_ERROR_DESTINATION)) {
      me.SayCannotSave(*transfer, 0);
    } else {
      me.SayTransferFailed(*transfer);
    }
  });
}

// After a failure too (which has been dealt with by then).
void DownloadSaver::OnFinished(WebKitDownload*, gpointer data) {
  auto* transfer = static_cast<Transfer*>(data);
  Application->Guard([&] { transfer->saver.Finish(*transfer); });
}

void DownloadSaver::Finish(Transfer& transfer) {
  transfer.ended = true;
  if (!transfer.failed && transfer.partial) {
    int error = 0;
    if (CameShort(transfer.download.Get())) {
      transfer.partial.reset();
      SayTransferFailed(transfer);
    } else if (!transfer.partial->Commit(error)) {
      SayCannotSave(transfer, error);
    }
  }
  Forget(transfer);
}

// Lets go of a transfer once the engine's signal that ended it is over.
void DownloadSaver::Forget(Transfer& transfer) {
  transfer.ended = true;
  deferred_.Post([this, gone = &transfer] {
    std::erase_if(transfers_, [gone](const auto& t) { return t.get() == gone; });
  });
}

void DownloadSaver::SayCannotSave(const Transfer& transfer, int error) {
  std::string text =
      "无法把“" + NameOf(transfer.target) + "”保存到“" + FolderOf(transfer.target) + "”";
  text += error != 0 ? std::string("：") + g_strerror(error) + "。" : "。";
  deferred_.Post([text] {
    RunMessageBox(Application->Title, FromUtf8(text), backend::MessageBoxKind::Error);
  });
}

void DownloadSaver::SayTransferFailed(const Transfer& transfer) {
  std::string text = "下载“" + NameOf(transfer.target) + "”失败：传输中断，文件没有保存。";
  deferred_.Post([text] {
    RunMessageBox(Application->Title, FromUtf8(text), backend::MessageBoxKind::Error);
  });
}

} // namespace vcl::gtk
