// The downloads under way and just ended, in a small window of their own at
// the main window's lower right corner (off its title bar and its buttons),
// as browsers show them: a row per download with its name, a progress bar
// and a 取消 button while it runs; where it was saved once it is complete,
// or why it failed. The window appears with the first download that is
// written and does not take the keyboard from the page; closing it hides it
// until the next download.
#pragma once

#include "gobject_ref.h"

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace vcl::gtk {

class DownloadList {
public:
  explicit DownloadList(GtkWindow* owner);
  ~DownloadList();
  DownloadList(const DownloadList&) = delete;
  DownloadList& operator=(const DownloadList&) = delete;

  using Id = std::uint64_t;

  // A row for the download to `target` (a full path); `cancel` runs when the
  // user presses its 取消 button.
  Id Add(const std::string& target, std::function<void()> cancel);
  // `received` bytes of `total` (0: not known).
  void Progress(Id id, std::uint64_t received, std::uint64_t total);
  void Completed(Id id);
  void Cancelled(Id id);
  void Failed(Id id, const std::string& reason);

private:
  struct Row {
    GtkWidget* progress;
    GtkWidget* status;
    GtkWidget* cancel;
    std::string target;
    std::function<void()> onCancel;
  };

  static void OnCancelClicked(GtkButton* button, gpointer self);
  void Ended(Id id, const std::string& status);
  void Show();

  GObjectRef<GtkWidget> owner_;
  GObjectRef<GtkWidget> window_;
  GtkWidget* rows_;
  std::map<Id, Row> shown_;
  Id next_ = 1;
};

} // namespace vcl::gtk
