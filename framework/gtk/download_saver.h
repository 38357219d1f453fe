// What the web view does with a download: nothing is written until the user
// has chosen where, in the save dialog. The data then goes to a partial file
// beside the chosen one and takes its place only once complete; a failed or
// cancelled transfer leaves every file as it was, and a failure after the user
// chose a place is shown in a message box. Downloads that come while the
// dialog is open wait their turn.
#pragma once

#include "deferred_calls.h"
#include "gobject_ref.h"
#include "webkit_library.h"

#include <deque>
#include <memory>
#include <vector>

namespace vcl::gtk {

class DownloadSaver {
public:
  // Saves the downloads of `view`, with their dialogs over `owner`.
  DownloadSaver(WebKitWebView* view, GtkWindow* owner);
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

  void AskNext();
  void StartWriting(Transfer& transfer, const std::string& target);
  void Finish(Transfer& transfer);
  void Forget(Transfer& transfer);
  void SayCannotSave(const Transfer& transfer, int error);
  void SayTransferFailed(const Transfer& transfer);

  WebKitWebView* view_;
  GObjectRef<GtkWidget> owner_;
  std::vector<std::shared_ptr<Transfer>> transfers_;
  std::deque<std::shared_ptr<Transfer>> waiting_; // for the save dialog, in order
  bool asking_ = false;
  DeferredCalls deferred_;
  SignalConnections signals_;
};

} // namespace vcl::gtk
