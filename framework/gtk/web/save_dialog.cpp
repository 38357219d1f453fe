#include "save_dialog.h"
#include "app_icon.h"
#include "dialog_frame.h"
#include "gobject_ref.h"
#include "message_loop.h"

#include <algorithm>

namespace vcl::gtk {
namespace {

// The dialog's question before it replaces a file; the file stays unless the
// user picks "替换". Asked by the chooser itself when the chosen file exists.
GtkFileChooserConfirmation OnConfirmOverwrite(GtkFileChooser* chooser, gpointer) {
  GCharPtr path(gtk_file_chooser_get_filename(chooser));
  if (!path) {
    return GTK_FILE_CHOOSER_CONFIRMATION_SELECT_AGAIN;
  }
  GCharPtr name(g_filename_display_basename(path.get()));
  GtkWidget* box = gtk_message_dialog_new(
      GTK_WINDOW(chooser), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
      GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "“%s”已存在。", name.get());
  auto owner = GObjectRef<GtkWidget>::Share(box);
  gtk_window_set_title(GTK_WINDOW(box), "确认另存为");
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(box),
                                           "要替换它吗？替换后，它原来的内容就没有了。");
  gtk_dialog_add_button(GTK_DIALOG(box), "取消", GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(box), "替换(_R)", GTK_RESPONSE_ACCEPT);
  // Enter keeps the file: replacing it takes a deliberate choice.
  gtk_dialog_set_default_response(GTK_DIALOG(box), GTK_RESPONSE_CANCEL);
  UseDialogFrame(GTK_WINDOW(box));
  FocusWhenMapped(GTK_WINDOW(box));
  gint response = gtk_dialog_run(GTK_DIALOG(box));
  gtk_widget_destroy(box);
  return response == GTK_RESPONSE_ACCEPT ? GTK_FILE_CHOOSER_CONFIRMATION_ACCEPT_FILENAME
                                         : GTK_FILE_CHOOSER_CONFIRMATION_SELECT_AGAIN;
}

// Room left above the dialog for the window manager's title bar of it.
constexpr int FrameTitleRoom = 40;

// Within `area`, below its top, centred across it: the dialog, frame and
// all, then never covers the main window's title bar and its buttons (a
// dialog taller than the screen's rest would be pushed up over them).
void PlaceWithin(GtkWindow* dialog, const GdkRectangle& area) {
  // A bound, not a size: the chooser sets its own size as it appears.
  GdkGeometry most{};
  most.max_width = std::max(area.width, 1);
  most.max_height = std::max(area.height - FrameTitleRoom, 1);
  gtk_window_set_geometry_hints(dialog, nullptr, &most, GDK_HINT_MAX_SIZE);
  gtk_widget_realize(GTK_WIDGET(dialog));
  int width = 0, height = 0;
  gtk_window_get_size(dialog, &width, &height);
  width = std::min(width, most.max_width);
  gtk_window_set_position(dialog, GTK_WIN_POS_NONE);
  gtk_window_move(dialog, area.x + (area.width - width) / 2, area.y + FrameTitleRoom);
}

} // namespace

std::optional<std::string> RunSaveDialog(GtkWindow* owner, const std::string& folder,
                                         const std::string& name, const GdkRectangle* area) {
  UseProgramIcon();
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new("另存为", owner, GTK_FILE_CHOOSER_ACTION_SAVE, "取消",
                                  GTK_RESPONSE_CANCEL, "保存", GTK_RESPONSE_ACCEPT, nullptr);
  auto keep = GObjectRef<GtkWidget>::Share(dialog);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  g_signal_connect(chooser, "confirm-overwrite", G_CALLBACK(&OnConfirmOverwrite), nullptr);
  gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  gtk_file_chooser_set_current_name(chooser, name.c_str());
  FocusWhenMapped(GTK_WINDOW(dialog));
  if (area != nullptr) {
    PlaceWithin(GTK_WINDOW(dialog), *area);
  }

  gint response;
  {
    NativeModalScope modal;
    response = gtk_dialog_run(GTK_DIALOG(dialog));
  }
  std::optional<std::string> chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (GCharPtr path(gtk_file_chooser_get_filename(chooser)); path) {
      chosen = path.get();
    }
  }
  gtk_widget_destroy(dialog);
  if (owner != nullptr && gtk_widget_get_mapped(GTK_WIDGET(owner))) {
    FocusMappedWindow(GTK_WIDGET(owner)); // back to the window the dialog stood over
  }
  return chosen;
}

} // namespace vcl::gtk
