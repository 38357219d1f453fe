#include "download_saver.h"
#include "dialogs.h"
#include "display_text.h"
#include "download_names.h"
#include "partial_file.h"
#include "save_dialog.h"
#include "vcl/forms.h"
#include "vcl/os/user_folders.h"
#include "web_session.h"

#include <algorithm>
#include <cerrno>
#include <utility>

namespace vcl::gtk {

struct DownloadSaver::Transfer {
  Transfer(DownloadSaver& saver, WebKitDownload* download)
      : saver(saver), download(GObjectRef<WebKitDownload>::Share(download)) {}

  DownloadSaver& saver;
  GObjectRef<WebKitDownload> download;
  std::string offeredName;
  std::string target; // where the user chose to save it; "" until then
  std::unique_ptr<PartialFile> partial;
  bool unasked = false; // no click or key press of the user started it
  bool claims = false;  // its target, for others
  bool failed = false;
  bool ended = false;
  SignalConnections signals;
};

namespace {

// Downloads waiting for the save dialog, at most; more are cancelled.
constexpr std::size_t MostWaiting = 8;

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

std::string BaseName(const std::string& path) {
  GCharPtr name(g_path_get_basename(path.c_str()));
  return name.get();
}

std::string FolderPath(const std::string& path) {
  GCharPtr folder(g_path_get_dirname(path.c_str()));
  return folder.get();
}

// A file's name and folder as the user reads them, on one line.
std::string NameOf(const std::string& path) {
  GCharPtr shown(g_filename_display_basename(path.c_str()));
  return OneLineExcerpt(shown.get());
}

std::string FolderOf(const std::string& path) {
  GCharPtr shown(g_filename_display_name(FolderPath(path).c_str()));
  return OneLineExcerpt(shown.get());
}

} // namespace

DownloadSaver::DownloadSaver(WebKitWebView* view, GtkWindow* owner, UserActivation& activation)
    : view_(view), owner_(GObjectRef<GtkWidget>::Share(GTK_WIDGET(owner))),
      activation_(activation) {
  signals_.Connect(WebSession(), "download-started", G_CALLBACK(&DownloadSaver::OnStarted), this);
  signals_.Connect(view, "load-changed", G_CALLBACK(&DownloadSaver::OnLoadChanged), this);
  const std::string folder = os::ProgramFolderIn(os::DataFolder());
  if (!folder.empty() && g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR)) {
    GCharPtr path(g_build_filename(folder.c_str(), "partial-downloads", nullptr));
    record_ = std::make_unique<PartialFileRecord>(path.get());
    record_->RemoveLeftBehind();
  }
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
  transfer->unasked = !me->activation_.SpendOnDownload();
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
    bool room = !(transfer->unasked && me.UnaskedOneWaits()) && me.waiting_.size() < MostWaiting;
    if (found != me.transfers_.end() && room) {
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

// A new page in the view: what the page before asked for is not asked about.
void DownloadSaver::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  if (event == WEBKIT_LOAD_COMMITTED) {
    auto* me = static_cast<DownloadSaver*>(self);
    Application->Guard([me] { me->DropWaiting(); });
  }
}

void DownloadSaver::DropWaiting() {
  std::deque<std::shared_ptr<Transfer>> dropped = std::exchange(waiting_, {});
  for (const auto& transfer : dropped) {
    if (!transfer->ended) {
      WebKit().download_cancel(transfer->download.Get());
    }
  }
}

bool DownloadSaver::UnaskedOneWaits() const {
  auto unaskedUnderWay = [](const std::shared_ptr<Transfer>& transfer) {
    return transfer && transfer->unasked && !transfer->ended;
  };
  return unaskedUnderWay(asked_) || std::any_of(waiting_.begin(), waiting_.end(), unaskedUnderWay);
}

void DownloadSaver::AskNext() {
  if (asked_ || waiting_.empty()) {
    return;
  }
  std::shared_ptr<Transfer> transfer = waiting_.front();
  waiting_.pop_front();
  asked_ = transfer;
  std::optional<std::string> target;
  if (!transfer->ended) {
    target = AskWhere(*transfer);
  }
  asked_.reset();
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

// The save dialog, until the user cancels it or chooses a name that no other
// download is under way to.
std::optional<std::string> DownloadSaver::AskWhere(const Transfer& transfer) {
  // The user's download folder, as the desktop names it.
  std::string folder = os::DownloadFolder();
  std::string name = FreeName(folder, transfer.offeredName);
  for (;;) {
    std::optional<std::string> target = RunSaveDialog(GTK_WINDOW(owner_.Get()), folder, name);
    if (!target || !IsClaimed(*target) || transfer.ended) {
      return target;
    }
    RunMessageBox(Application->Title,
                  FromUtf8("“" + NameOf(*target) + "”正在下载中，请换一个名字。"),
                  backend::MessageBoxKind::Error);
    folder = FolderPath(*target);
    name = FreeName(folder, BaseName(*target));
  }
}

bool DownloadSaver::IsClaimed(const std::string& path) const {
  return claimed_.contains(path);
}

// `name` in `folder` if no download is under way to it; else the first
// numbered name that neither a download nor a file has.
std::string DownloadSaver::FreeName(const std::string& folder, const std::string& name) const {
  auto pathOf = [&](const std::string& file) {
    GCharPtr path(g_build_filename(folder.c_str(), file.c_str(), nullptr));
    return std::string(path.get());
  };
  if (!IsClaimed(pathOf(name))) {
    return name;
  }
  for (int number = 1; number < 1000; ++number) {
    std::string candidate = NumberedFileName(name, number);
    std::string path = pathOf(candidate);
    if (!IsClaimed(path) && !g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) {
      return candidate;
    }
  }
  return name; // refused when chosen, like any claimed name
}

void DownloadSaver::StartWriting(Transfer& transfer, const std::string& target) {
  const WebKitFunctions& webkit = WebKit();
  transfer.target = target;
  int error = 0;
  transfer.partial = PartialFile::Create(target, error, record_.get());
  if (!transfer.partial) {
    SayCannotSave(transfer, g_strerror(error));
    transfer.signals.DisconnectAll(); // its cancellation needs no word of its own
    webkit.download_cancel(transfer.download.Get());
    Forget(transfer);
    return;
  }
  claimed_.insert(target);
  transfer.claims = true;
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
      me.SayCannotSave(*transfer, error->message); // the system's reason, in the engine's words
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
      SayCannotSave(transfer, g_strerror(error));
    }
  }
  Forget(transfer);
}

// Lets go of a transfer once the engine's signal that ended it is over.
void DownloadSaver::Forget(Transfer& transfer) {
  transfer.ended = true;
  if (std::exchange(transfer.claims, false)) {
    claimed_.erase(transfer.target);
  }
  deferred_.Post([this, gone = &transfer] {
    std::erase_if(transfers_, [gone](const auto& t) { return t.get() == gone; });
  });
}

void DownloadSaver::SayCannotSave(const Transfer& transfer, const std::string& reason) {
  std::string text =
      "无法把“" + NameOf(transfer.target) + "”保存到“" + FolderOf(transfer.target) + "”";
  text += reason.empty() ? "。" : "：" + OneLineExcerpt(reason, 200) + "。";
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
