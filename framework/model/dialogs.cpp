/*
 * Hands message boxes and file choosing to the backend, which does the showing; FileName carries
 * the proposal in and the choice out.
 */
#include "vcl/dialogs.h"
#include "model/backend.h"
#include "model/focus_return.h"
#include "vcl/forms.h"

namespace vcl {

void ShowMessage(const String& text) {
  FocusReturn focusReturn;
  backend::TheBackend().ShowMessageBox(Application->Title, text, backend::MessageBoxKind::Message);
}

bool TFileOpenDialog::Execute() {
  backend::FileDialogRequest request;
  if (auto* form = dynamic_cast<TForm*>(Owner())) {
    request.Owner = form->Handle();
  }
  request.DefaultExtension = DefaultExtension;
  request.FileName = FileName;
  request.Options = Options;
  std::optional<String> chosen = backend::TheBackend().RunFileOpenDialog(request);
  // Without a choice FileName keeps its value, so the next Execute proposes the same name again.
  if (!chosen) {
    return false;
  }
  FileName = *chosen;
  return true;
}

} // namespace vcl
