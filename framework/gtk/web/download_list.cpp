/*
 * Shows downloads in a small window beside its owner, one row each with a bar, a status and a
 * cancel button. Add makes the row and returns the id that the later calls need; Progress updates
 * it until Completed, Cancelled or Failed passes through Ended. A row counts as running while its
 * onCancel is set: Ended clears it, and calls for unknown ids change nothing.
 */
#include "download_list.h"
#include "display_text.h"

#include <algorithm>

namespace vcl::gtk {
namespace {

constexpr int Width = 420;
// Rows of ended downloads kept below those under way, at most.
constexpr std::size_t MostRows = 8;

// The display name is valid UTF-8 whatever bytes the path holds, so it serves for showing only,
// not for opening the folder.
std::string FolderOf(const std::string& path) {
  GCharPtr folder(g_path_get_dirname(path.c_str()));
  GCharPtr shown(g_filename_display_name(folder.get()));
  return OneLineExcerpt(shown.get());
}

std::string NameOf(const std::string& path) {
  GCharPtr shown(g_filename_display_basename(path.c_str()));
  return OneLineExcerpt(shown.get());
}

std::string Size(std::uint64_t bytes) {
  GCharPtr text(g_format_size(bytes));
  return text.get();
}

} // namespace

DownloadList::DownloadList(GtkWindow* owner)
    : owner_(GObjectRef<GtkWidget>::Share(GTK_WIDGET(owner))) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  window_ = GObjectRef<GtkWidget>::Share(window);
  gtk_window_set_title(GTK_WINDOW(window), "下载");
  gtk_window_set_transient_for(GTK_WINDOW(window), owner);
  gtk_window_set_destroy_with_parent(GTK_WINDOW(window), TRUE);
  gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_UTILITY);
  gtk_window_set_focus_on_map(GTK_WINDOW(window), FALSE); // the page keeps the keyboard
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  gtk_widget_set_size_request(window, Width, -1);
  // Closing only hides the window: the handler stops GTK's default destroy, so the rows stay and
  // the next Add brings them back.
  g_signal_connect(window, "delete-event", G_CALLBACK(&gtk_widget_hide_on_delete), nullptr);
  rows_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_container_set_border_width(GTK_CONTAINER(rows_), 12);
  gtk_container_add(GTK_CONTAINER(window), rows_);
}

DownloadList::~DownloadList() {
  // GTK holds its own reference to a toplevel until it is destroyed, so dropping ours would not
  // close it. Destroying it also ends the button handlers that carry `this`.
  gtk_widget_destroy(window_.Get());
}

DownloadList::Id DownloadList::Add(const std::string& target, std::function<void()> cancel) {
  Id id = next_++;
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
  GtkWidget* name = gtk_label_new(NameOf(target).c_str());
  gtk_label_set_ellipsize(GTK_LABEL(name), PANGO_ELLIPSIZE_MIDDLE); // the extension stays
  gtk_label_set_xalign(GTK_LABEL(name), 0);
  GtkWidget* progress = gtk_progress_bar_new();
  GtkWidget* line = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  GtkWidget* status = gtk_label_new("正在下载…");
  gtk_label_set_xalign(GTK_LABEL(status), 0);
  gtk_label_set_line_wrap(GTK_LABEL(status), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(status), 40);
  gtk_label_set_selectable(GTK_LABEL(status), FALSE);
  GtkWidget* button = gtk_button_new_with_label("取消");
  // The click handler receives only the button and the list, so the id travels on the button; the
  // row carries it too, for the trimming below.
  g_object_set_data(G_OBJECT(button), "varnelo-download", reinterpret_cast<gpointer>(id));
  g_signal_connect(button, "clicked", G_CALLBACK(&DownloadList::OnCancelClicked), this);
  gtk_box_pack_start(GTK_BOX(line), status, TRUE, TRUE, 0);
  gtk_box_pack_end(GTK_BOX(line), button, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), name, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), progress, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), line, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(rows_), row, FALSE, FALSE, 0);
  gtk_box_reorder_child(GTK_BOX(rows_), row, 0); // the newest first
  g_object_set_data(G_OBJECT(row), "varnelo-download", reinterpret_cast<gpointer>(id));
  // `cancel` must not be empty, since an empty one marks the row as ended from the start.
  shown_[id] = Row{progress, status, button, target, std::move(cancel)};

  // The oldest ended rows go.
  GList* children = gtk_container_get_children(GTK_CONTAINER(rows_));
  std::size_t count = g_list_length(children);
  // New rows go in at the top, so walking from the tail meets the oldest first. Running rows count
  // towards the limit but are passed over: with nine rows the oldest ended one goes, and with nine
  // running all stay. `children` is a copy of the container's list, so destroying a row does not
  // disturb the walk.
  for (GList* child = g_list_last(children); child != nullptr && count > MostRows;
       child = child->prev) {
    auto rowId = reinterpret_cast<Id>(g_object_get_data(G_OBJECT(child->data), "varnelo-download"));
    auto found = shown_.find(rowId);
    if (found != shown_.end() && !found->second.onCancel) {
      // Entry and widgets go together, as the entry points at widgets that die with the row.
      shown_.erase(found);
      gtk_widget_destroy(GTK_WIDGET(child->data));
      --count;
    }
  }
  g_list_free(children);
  Show();
  return id;
}

void DownloadList::Progress(Id id, std::uint64_t received, std::uint64_t total) {
  auto found = shown_.find(id);
  if (found == shown_.end() || !found->second.onCancel) {
    return;
  }
  std::string text = "已下载 " + Size(received);
  // An unknown total (0) or one already exceeded gives no fraction, so the bar pulses instead; 3
  // MB of 12 MB sets it to 0.25.
  if (total > 0 && received <= total) {
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(found->second.progress),
                                  static_cast<double>(received) / static_cast<double>(total));
    text += "，共 " + Size(total);
  } else {
    gtk_progress_bar_pulse(GTK_PROGRESS_BAR(found->second.progress));
  }
  gtk_label_set_text(GTK_LABEL(found->second.status), text.c_str());
}

void DownloadList::Completed(Id id) {
  auto found = shown_.find(id);
  if (found != shown_.end()) {
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(found->second.progress), 1.0);
    Ended(id, "已完成，保存在“" + FolderOf(found->second.target) + "”");
  }
}

void DownloadList::Cancelled(Id id) {
  Ended(id, "已取消，文件没有保存");
}

void DownloadList::Failed(Id id, const std::string& reason) {
  Ended(id, "失败：" + OneLineExcerpt(reason, 120));
}

void DownloadList::Ended(Id id, const std::string& status) {
  auto found = shown_.find(id);
  if (found == shown_.end() || !found->second.onCancel) {
    return;
  }
  // Marks the row as ended, so later progress or a second ending leaves this status alone, and
  // lets Add trim it.
  found->second.onCancel = nullptr;
  gtk_label_set_text(GTK_LABEL(found->second.status), status.c_str());
  gtk_widget_hide(found->second.cancel);
}

void DownloadList::OnCancelClicked(GtkButton* button, gpointer self) {
  auto* me = static_cast<DownloadList*>(self);
  auto id = reinterpret_cast<Id>(g_object_get_data(G_OBJECT(button), "varnelo-download"));
  auto found = me->shown_.find(id);
  if (found != me->shown_.end() && found->second.onCancel) {
    // A copy is called because Ended, if reached from inside the call, clears the stored function
    // while it would still be running.
    auto cancel = found->second.onCancel; // it may end the row
    cancel();
  }
}

// At the lower right corner of the main window, clear of its title bar.
void DownloadList::Show() {
  GtkWindow* window = GTK_WINDOW(window_.Get());
  gtk_widget_show_all(rows_);
  // Showing all children also brings back the cancel buttons of ended rows, so each is set again
  // from its row's state.
  for (auto& [id, row] : shown_) {
    gtk_widget_set_visible(row.cancel, static_cast<bool>(row.onCancel));
  }
  // Placed only when hidden, so a window the user has moved stays put. The rows are shown first
  // because hidden children add nothing to the measured size. With the owner at x 100, 1000 wide,
  // and a list 420 wide, x becomes 100 + 564 = 664; an owner too small for the list gives its own
  // left or top edge.
  if (!gtk_widget_get_visible(window_.Get())) {
    int x = 0, y = 0, width = 0, height = 0;
    gtk_window_get_position(GTK_WINDOW(owner_.Get()), &x, &y);
    gtk_window_get_size(GTK_WINDOW(owner_.Get()), &width, &height);
    GtkRequisition size;
    gtk_widget_get_preferred_size(window_.Get(), nullptr, &size);
    gtk_window_move(window, x + std::max(0, width - size.width - 16),
                    y + std::max(0, height - size.height - 16));
    gtk_widget_show(window_.Get());
  }
}

} // namespace vcl::gtk
