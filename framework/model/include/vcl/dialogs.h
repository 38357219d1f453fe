// Message boxes and the file-open dialog.
#pragma once

#include "vcl/classes.h"

namespace vcl {

// A modal box with one OK button, captioned with the application title.
void ShowMessage(const String& text);

// The system's dialog for choosing a file to open.
class TFileOpenDialog : public TComponent {
public:
  using TComponent::TComponent;

  String DefaultExtension;
  String FileName;
  // Option flags handed to the system dialog (0: no checks at all).
  unsigned Options = 0;

  // Shows the dialog modally; true when the user chose a file, whose full path
  // is then in FileName.
  bool Execute();
};

} // namespace vcl
