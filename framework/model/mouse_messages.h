// Mouse-button messages (WM_xBUTTONDOWN/UP/DBLCLK) delivered to a form, the
// same way for every backend.
#pragma once

#include "vcl/forms.h"
#include "vcl/winapi.h"

namespace vcl {

// Hands a mouse-button message at a point of the form's client area (lParam:
// x and y as signed 16-bit words) to the form as a press or release. A
// double-click is a press with ssDouble added to `modifiers`. False when the
// message is not a mouse-button message.
bool DeliverMouseMessage(TForm& form, UINT message, LPARAM lParam, TShiftState modifiers = {});

} // namespace vcl
