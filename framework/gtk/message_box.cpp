// ShowMessage's box and the error box: a GTK message dialog with one button,
// captioned with the application's title; and the questions the web view asks
// the user, with buttons of their own.
#include "app_icon.h"
#include "box_report.h"
#include "dialog_frame.h"
#include "dialogs.h"
#include "gobject_ref.h"
#include "message_loop.h"
#include "peers.h"
#include "window_nodes.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace vcl::gtk {

namespace {

// The width the title needs in the window manager's title bar, with room for
// its buttons, so that the caption is never cut.
int WidthForCaption(GtkWidget* dialog, const std::string& caption) {
  auto layout =
      GObjectRef<PangoLayout>::Take(gtk_widget_create_pango_layout(dialog, caption.c_str()));
  int width = 0;
  pango_layout_get_pixel_size(layout.Get(), &width, nullptr);
  constexpr int TitleBarButtonsAndMargins = 140;
  return width + TitleBarButtonsAndMargins;
}

// GTK's message dialogs show no icon of their own; the error box has the
// error icon before its text.
void AddErrorIcon(GtkWidget* dialog) {
  GtkWidget* text = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog));
  GtkWidget* row = gtk_widget_get_parent(text);
  if (!GTK_IS_BOX(row)) {
    return;
  }
  GtkWidget* icon = gtk_image_new_from_icon_name("dialog-error", GTK_ICON_SIZE_DIALOG);
  gtk_widget_set_valign(icon, GTK_ALIGN_START);
  gtk_box_pack_start(GTK_BOX(row), icon, FALSE, FALSE, 0);
  gtk_box_reorder_child(GTK_BOX(row), icon, 0);
  gtk_widget_show(icon);
}

bool IsShownForm(TForm* form) {
  return form != nullptr && form->Visible && form->FormPeer() != nullptr;
}

} // namespace

GtkWindow* DialogParent(HWND preferred) {
  TForm* form = FormOfNode(preferred);
  if (!IsShownForm(form)) {
    form = nullptr;
    // The topmost shown form that takes input (a modal dialog over the main window).
    for (TForm* candidate : Application->Forms()) {
      if (IsShownForm(candidate) && candidate->Enabled()) {
        form = candidate;
      }
    }
  }
  return form != nullptr ? NativeWindowOf(*form) : nullptr;
}

namespace {

// A modal box over the program's window, captioned `caption`, saying `text`,
// with `buttons` (the first the default), their responses 0, 1, ...; run
// until one is chosen or it is closed. `running`, if given, points to the
// box while it runs.
int RunBox(const String& caption, const std::string& text, backend::MessageBoxKind kind,
           const std::vector<std::string>& buttons, GtkWidget** running) {
  UseProgramIcon();
  GtkWindow* parent = DialogParent(nullptr);
  GtkMessageType type =
      kind == backend::MessageBoxKind::Error ? GTK_MESSAGE_ERROR : GTK_MESSAGE_OTHER;
  GtkWidget* dialog =
      gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE, "%s", text.c_str());
  auto owner = GObjectRef<GtkWidget>::Share(dialog);
  std::string title = ToUtf8(caption);
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  if (kind == backend::MessageBoxKind::Error) {
    AddErrorIcon(dialog);
  }
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    gtk_dialog_add_button(GTK_DIALOG(dialog), buttons[i].c_str(), static_cast<int>(i));
  }
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), 0);
  gtk_window_set_position(GTK_WINDOW(dialog),
                          parent != nullptr ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
  gtk_widget_set_size_request(dialog, WidthForCaption(dialog, title), -1);
  UseDialogFrame(GTK_WINDOW(dialog));
  FocusWhenMapped(GTK_WINDOW(dialog));
  ReportShownBox(title, text);
  int response = GTK_RESPONSE_NONE;
  {
    NativeModalScope modal;
    if (running != nullptr) {
      *running = dialog;
    }
    response = gtk_dialog_run(GTK_DIALOG(dialog));
    if (running != nullptr) {
      *running = nullptr;
    }
  }
  gtk_widget_destroy(dialog);
  if (parent != nullptr && gtk_widget_get_mapped(GTK_WIDGET(parent))) {
    FocusMappedWindow(GTK_WIDGET(parent)); // back to the window the box stood over
  }
  return response >= 0 && response < static_cast<int>(buttons.size()) ? response : -1;
}

} // namespace

void RunMessageBox(const String& caption, const String& text, backend::MessageBoxKind kind) {
  RunBox(caption, ToUtf8(text), kind, {"确定"}, nullptr);
}

int RunChoiceBox(const String& caption, const std::string& text,
                 const std::vector<std::string>& buttons, GtkWidget** running) {
  return RunBox(caption, text, backend::MessageBoxKind::Message, buttons, running);
}

} // namespace vcl::gtk
