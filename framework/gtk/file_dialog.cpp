// The file-open dialog: a GtkFileChooserDialog. GTK's open mode has no initial
// file name of its own (gtk_file_chooser_set_current_name is for saving), so
// the name goes into the chooser's location entry, which opens with it typed
// in: what the user confirms is the chosen file, or that name in the folder
// shown. No check that the file exists is made here.
#include "app_icon.h"
#include "dialog_frame.h"
#include "dialogs.h"
#include "gobject_ref.h"
#include "message_loop.h"
#include "vcl/os/user_folders.h"

#include <gtk/gtk.h>

#include <filesystem>

namespace vcl::gtk {
namespace {

GtkWidget* FindChooserWidget(GtkWidget* widget) {
  if (GTK_IS_FILE_CHOOSER_WIDGET(widget)) {
    return widget;
  }
  if (!GTK_IS_CONTAINER(widget)) {
    return nullptr;
  }
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* c = children; c != nullptr && found == nullptr; c = c->next) {
    found = FindChooserWidget(GTK_WIDGET(c->data));
  }
  g_list_free(children);
  return found;
}

// "*.exe", ".exe" or "exe" as the bare extension "exe".
std::string BareExtension(const String& defaultExtension) {
  std::string extension = ToUtf8(defaultExtension);
  std::size_t start = extension.find_first_not_of("*.");
  return start == std::string::npos ? std::string() : extension.substr(start);
}

// A typed name without an extension that names no file gets the default
// extension, as the system dialog of Windows does.
std::string WithDefaultExtension(std::string path, const std::string& extension) {
  std::filesystem::path typed(path);
  if (!extension.empty() && !typed.has_extension() && !std::filesystem::exists(typed)) {
    path += "." + extension;
  }
  return path;
}

std::string ChosenName(GtkFileChooser* chooser, const std::string& defaultExtension) {
  auto file = GObjectRef<GFile>::Take(gtk_file_chooser_get_file(chooser));
  if (!file) {
    return {};
  }
  // The full path; an item without one (a remote location) by its display name.
  GCharPtr path(g_file_get_path(file.Get()));
  if (path) {
    return WithDefaultExtension(path.get(), defaultExtension);
  }
  GCharPtr name(g_file_get_parse_name(file.Get()));
  return name ? name.get() : std::string();
}

} // namespace

std::optional<String> RunFileOpenDialog(const backend::FileDialogRequest& request) {
  UseProgramIcon();
  GtkWindow* parent = DialogParent(request.Owner);
  GtkWidget* dialog =
      gtk_file_chooser_dialog_new("打开", parent, GTK_FILE_CHOOSER_ACTION_OPEN, "取消",
                                  GTK_RESPONSE_CANCEL, "打开", GTK_RESPONSE_ACCEPT, nullptr);
  auto owner = GObjectRef<GtkWidget>::Share(dialog);
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  FocusWhenMapped(GTK_WINDOW(dialog));
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
  gtk_file_chooser_set_local_only(GTK_FILE_CHOOSER(dialog), FALSE);
  // A folder to start in (GTK would start with its list of recent files,
  // where no name can be typed).
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), os::HomeFolder().c_str());
  if (!request.FileName.empty()) {
    if (GtkWidget* chooser = FindChooserWidget(dialog)) {
      g_signal_emit_by_name(chooser, "location-popup", ToUtf8(request.FileName).c_str());
    }
  }

  gint response;
  {
    NativeModalScope modal;
    response = gtk_dialog_run(GTK_DIALOG(dialog));
  }
  std::string chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    chosen = ChosenName(GTK_FILE_CHOOSER(dialog), BareExtension(request.DefaultExtension));
  }
  gtk_widget_destroy(dialog);
  if (parent != nullptr && gtk_widget_get_mapped(GTK_WIDGET(parent))) {
    FocusMappedWindow(GTK_WIDGET(parent)); // back to the window the box stood over
  }
  if (chosen.empty()) {
    return std::nullopt;
  }
  return FromUtf8(chosen);
}

} // namespace vcl::gtk
