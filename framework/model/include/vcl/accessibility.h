// What a screen reader and the keyboard reach of a form: one description per
// control, stated in the form's layout and shown by each backend through its
// platform's accessibility layer (MSAA on Windows, ATK on Linux).
#pragma once

#include "vcl/types.h"

namespace vcl {

enum class TAccessibleRole {
  // A windowed control: what its native window is (edit box, button, label);
  // a picture: left out, as Hidden.
  Automatic,
  Hidden,        // decoration, or part of the window's own surface: not in the tree
  Pane,          // a windowed control that only holds others: no name of its own is read
  PushButton,    // a picture that acts as a button
  Picture,       // a picture worth naming
  BusyIndicator, // an animation that shows work under way: in the tree, busy, while it can be seen
  PageArea,      // a web page's area
};

// A control's accessible description as its layout states it.
struct TAccessibility {
  TAccessibleRole Role = TAccessibleRole::Automatic;
  // nullptr: a windowed control's own text, or the caption of the label that
  // names it (TLabel::FocusControl).
  const wchar_t* Name = nullptr;
  const wchar_t* Description = nullptr;
  // A picture's place among the pictures the keyboard reaches (F6 moves the
  // keyboard between them and the page); -1: the keyboard does not reach it.
  int KeyOrder = -1;
};

// The localized name of a picture's default action (what a left click does).
inline constexpr const wchar_t* DefaultActionName = L"按下";

} // namespace vcl
