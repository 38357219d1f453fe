#include "download_saver.h"
#include "dialogs.h"
#include "display_text.h"
#include "download_names.h"
#include "partial_file.h"
#include "response_headers.h"
#include "save_dialog.h"
#include "vcl/forms.h"
#include "vcl/os/user_folders.h"
#include "watchers.h"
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
  bool stalled = false; // ended for want of data
  DownloadList::Id row = 0;
  gint64 lastData = 0; // when data last came (g_get_monotonic_time)
  SignalConnections signals;
};

namespace {

// Downloads waiting for the save dialog, at most; more are cancelled.
constexpr std::size_t MostWaiting = 8;

// How long a transfer may receive nothing before it is ended.
gint64 stallSeconds = 120;

gint64 StallSeconds() {
  return stallSeconds;
}

// "2分钟", "90秒".
std::string Duration(gint64 seconds) {
  return seconds % 60 == 0 ? std::to_string(seconds / 60) + "分钟" : std::to_string(seconds) + "秒";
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
  if (stallCheck_ != 0) {
    g_source_remove(stallCheck_);
  }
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
  if (transfer->unasked && me->refusedAt_ == me->activation_.Count()) {
    WebKit().download_cancel(download); // refused before, and no click since
    return;
  }
  Transfer* data = transfer.get();
  transfer->signals.Connect(download, "decide-destination",
                            G_CALLBACK(&DownloadSaver::OnDecideDestination), data);
  transfer->signals.Connect(download, "failed", G_CALLBACK(&DownloadSaver::OnFailed), data);
  transfer->signals.Connect(download, "finished", G_CALLBACK(&DownloadSaver::OnFinished), data);
  transfer->signals.Connect(download, "received-data", G_CALLBACK(&DownloadSaver::OnReceivedData),
                            data);
  me->transfers_.push_back(std::move(transfer));
}

// The response has come: the engine waits, holding the data back, until the
// user has chosen a place (StartWriting) or the download is cancelled.
gboolean DownloadSaver::OnDecideDestination(WebKitDownload* download, gchar*, gpointer data) {
  auto* transfer = static_cast<Transfer*>(data);
  DownloadSaver& me = transfer->saver;
  bool queued = false;
  Application->Guard([&] {
    WebKitURIResponse* response = WebKit().download_get_response(download);
    transfer->offeredName = OfferedFileName(DispositionOf(response), AddressOf(response));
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
      if (transfer->unasked) {
        refusedAt_ = activation_.Count(); // no more from the page until the user acts in it
      }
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
    std::optional<GdkRectangle> page = PageOnScreen();
    std::optional<std::string> target =
        RunSaveDialog(GTK_WINDOW(owner_.Get()), folder, name, page ? &*page : nullptr);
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

// The page's part of the main window, in screen coordinates. Before the
// page shows (a download asked for as it loads), the window below a title
// bar's height: nothing when the window is not on screen.
std::optional<GdkRectangle> DownloadSaver::PageOnScreen() const {
  constexpr int TitleBarRoom = 40; // the title bars of forms are lower
  GtkWidget* view = GTK_WIDGET(view_);
  GtkWidget* top = owner_.Get();
  GdkWindow* window = gtk_widget_get_window(top);
  if (window == nullptr || !gtk_widget_get_mapped(top)) {
    return std::nullopt;
  }
  int left = 0, topEdge = 0, x = 0, y = TitleBarRoom;
  gdk_window_get_origin(window, &left, &topEdge);
  int width = gtk_widget_get_allocated_width(top);
  int height = gtk_widget_get_allocated_height(top) - TitleBarRoom;
  if (gtk_widget_get_mapped(view) && gtk_widget_translate_coordinates(view, top, 0, 0, &x, &y)) {
    width = gtk_widget_get_allocated_width(view);
    height = gtk_widget_get_allocated_height(view);
  }
  return GdkRectangle{left + x, topEdge + y, width, height};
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
  if (!list_) {
    list_ = std::make_unique<DownloadList>(GTK_WINDOW(owner_.Get()));
  }
  transfer.row = list_->Add(target, [this, t = &transfer] { Cancel(*t); });
  transfer.lastData = g_get_monotonic_time();
  WatchForStalls();
}

void DownloadSaver::Cancel(Transfer& transfer) {
  if (!transfer.ended) {
    WebKit().download_cancel(transfer.download.Get());
  }
}

void DownloadSaver::OnReceivedData(WebKitDownload* download, guint64, gpointer data) {
  auto* transfer = static_cast<Transfer*>(data);
  Application->Guard([&] {
    transfer->lastData = g_get_monotonic_time();
    if (transfer->row != 0 && transfer->saver.list_) {
      const WebKitFunctions& webkit = WebKit();
      WebKitURIResponse* response = webkit.download_get_response(download);
      transfer->saver.list_->Progress(
          transfer->row, webkit.download_get_received_data_length(download),
          response != nullptr ? webkit.uri_response_get_content_length(response) : 0);
    }
  });
}

// Once a second while something is written.
void DownloadSaver::WatchForStalls() {
  if (stallCheck_ == 0) {
    stallCheck_ = g_timeout_add_seconds(1, &DownloadSaver::OnStallCheck, this);
  }
}

gboolean DownloadSaver::OnStallCheck(gpointer self) {
  auto* me = static_cast<DownloadSaver*>(self);
  bool writing = false;
  Application->Guard([&] {
    me->EndStalled();
    writing = std::any_of(me->transfers_.begin(), me->transfers_.end(),
                          [](const auto& t) { return t->row != 0 && !t->ended; });
  });
  if (!writing) {
    me->stallCheck_ = 0;
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

void DownloadSaver::EndStalled() {
  gint64 now = g_get_monotonic_time();
  for (const auto& transfer : transfers_) {
    if (transfer->row != 0 && !transfer->ended && !transfer->stalled &&
        now - transfer->lastData >= StallSeconds() * G_USEC_PER_SEC) {
      transfer->stalled = true;
      WebKit().download_cancel(transfer->download.Get());
    }
  }
}

void DownloadSaver::OnFailed(WebKitDownload*, GError* error, gpointer data) {
  auto* transfer = static_cast<Transfer*>(data);
  DownloadSaver& me = transfer->saver;
  Application->Guard([&] {
    transfer->failed = true;
    transfer->partial.reset(); // the chosen file was never touched
    if (transfer->target.empty()) {
      return; // not chosen yet: AskNext tells
    }
    DownloadList* list = transfer->row != 0 ? me.list_.get() : nullptr;
    if (transfer->stalled) {
      std::string reason = Duration(StallSeconds()) + "没有收到数据";
      if (list != nullptr) {
        list->Failed(transfer->row, reason);
      }
      me.SayStalled(*transfer);
    } else if (IsDownloadError(error, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
      if (list != nullptr) {
        list->Cancelled(transfer->row); // the user's own cancellation needs no box
      }
    } else if (IsDownloadError(error, WEBKIT_DOWNLOAD_ERROR_DESTINATION)) {
      if (list != nullptr) {
        list->Failed(transfer->row, error->message);
      }
      me.SayCannotSave(*transfer, error->message); // the system's reason, in the engine's words
    } else {
      if (list != nullptr) {
        list->Failed(transfer->row, "传输中断");
      }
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
    DownloadList* list = transfer.row != 0 ? list_.get() : nullptr;
    int error = 0;
    if (CameShort(transfer.download.Get())) {
      transfer.partial.reset();
      if (list != nullptr) {
        list->Failed(transfer.row, "传输中断");
      }
      SayTransferFailed(transfer);
    } else if (!transfer.partial->Commit(error)) {
      if (list != nullptr) {
        list->Failed(transfer.row, g_strerror(error));
      }
      SayCannotSave(transfer, g_strerror(error));
    } else if (list != nullptr) {
      list->Completed(transfer.row);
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

void DownloadSaver::SayStalled(const Transfer& transfer) {
  std::string text = "下载“" + NameOf(transfer.target) + "”失败：服务器已有" +
                     Duration(StallSeconds()) + "没有发送数据，文件没有保存。";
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

void SetDownloadStallSeconds(int seconds) {
  if (seconds > 0) {
    stallSeconds = seconds;
  }
}

} // namespace vcl::gtk
