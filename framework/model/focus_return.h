// Where the keyboard was before a box or a modal dialog took it, given back
// when the box closes.
#pragma once

#include "vcl/forms.h"

namespace vcl {

class FocusReturn {
public:
  // Notes the form that takes input now, and its picture with the keyboard.
  FocusReturn();
  // The form, if it still exists and is shown, becomes the active window
  // again (FormPeer::TakeFocusBack), and its picture gets the keyboard back.
  ~FocusReturn();
  FocusReturn(const FocusReturn&) = delete;
  FocusReturn& operator=(const FocusReturn&) = delete;

private:
  TForm* form_ = nullptr;
  TControl* picture_ = nullptr;
};

} // namespace vcl
