// What the web view does with a download: nothing is written until the user
// has chosen where, in the save dialog. The data then goes to a partial file
// beside the chosen one and takes its place only once complete; a failed or
// cancelled transfer leaves every file as it was, and a failure after the user
// chose a place is shown in a message box, with the system's reason.
//
// Downloads that come while the dialog is open wait their turn. A name chosen
// is claimed until its transfer ends: the dialog offers a free name ("report
// (1).pdf") in place of one being downloaded to, and refuses it if typed.
// A download that no click or key press of the user started (a page's hidden
// frames, a script) is asked about only while no other such download is
// asked about or waiting: the rest are cancelled; once the user refused one,
// the page gets no further one until the user clicks or presses a key in it
// again. What waits is cancelled too when the page that asked is gone.
// Partial files that a crash of the program left behind are removed when the
// next saver is made.
//
// Downloads being written show in a download list (download_list.h), where
// the user can cancel them and learns where they were saved or why they
// failed. One that receives no data for two minutes is ended with a message.
// A cancelled, stalled or failed download leaves no partial file.
#pragma once

#include "deferred_calls.h"
#include "download_list.h"
#include "gobject_ref.h"
#include "partial_file_record.h"
#include "user_activation.h"
#include "webkit_library.h"

#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vcl::gtk {

class DownloadSaver {
public:
  // Saves the downloads of `view`, with their dialogs over `owner`.
  DownloadSaver(WebKitWebView* view, GtkWindow* owner, UserActivation& activation);
  // Transfers still running are cancelled, their partial files removed.
  ~DownloadSaver();
  DownloadSaver(const DownloadSaver&) = delete;
  DownloadSaver& operator=(const DownloadSaver&) = delete;

private:
  struct Transfer;

  static void OnStarted(WebKitWebContext*, WebKitDownload* download, gpointer self);
  static gboolean OnDecideDestination(WebKitDownload*, gchar* suggested, gpointer transfer);
  static void OnFailed(WebKitDownload*, GError* error, gpointer transfer);
  static void OnFinished(WebKitDownload*, gpointer transfer);
  static void OnReceivedData(WebKitDownload*, guint64, gpointer transfer);
  static gboolean OnStallCheck(gpointer self);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);

  void AskNext();
  std::optional<std::string> AskWhere(const Transfer& transfer);
  std::optional<GdkRectangle> PageOnScreen() const;
  bool IsClaimed(const std::string& path) const;
  std::string FreeName(const std::string& folder, const std::string& name) const;
  bool UnaskedOneWaits() const;
  void DropWaiting();
  void StartWriting(Transfer& transfer, const std::string& target);
  void Finish(Transfer& transfer);
  void Forget(Transfer& transfer);
  void SayCannotSave(const Transfer& transfer, const std::string& reason);
  void SayTransferFailed(const Transfer& transfer);
  void SayStalled(const Transfer& transfer);
  void Cancel(Transfer& transfer);
  void EndStalled();
  void WatchForStalls();

  WebKitWebView* view_;
  GObjectRef<GtkWidget> owner_;
  // Before the transfers, whose partial files it outlives.
  std::unique_ptr<PartialFileRecord> record_; // none without a data folder of ours
  std::vector<std::shared_ptr<Transfer>> transfers_;
  std::deque<std::shared_ptr<Transfer>> waiting_; // for the save dialog, in order
  std::shared_ptr<Transfer> asked_;               // the one the dialog is open for
  std::set<std::string> claimed_;                 // the targets of transfers under way
  // The page's activation count when the user refused an unasked download.
  std::optional<unsigned> refusedAt_;
  std::unique_ptr<DownloadList> list_; // once a download is written
  guint stallCheck_ = 0;               // the timer that looks for stalled transfers
  UserActivation& activation_;
  DeferredCalls deferred_;
  SignalConnections signals_;
};

} // namespace vcl::gtk
