// Makes a system dialog modal to the whole program: while it is up, every other
// top-level window of the program takes no input.
#pragma once

#include <windows.h>

#include <vector>

namespace vcl::win32 {

// The dialog's owner is left to the dialog: the system disables an owner that
// is enabled when the dialog comes up and enables it again before the dialog's
// window goes, so that the owner inherits the activation. (An owner that was
// disabled already stays disabled while the dialog goes, and the activation
// passes to another program.) The program's other windows are disabled here
// and enabled again once the dialog has returned.
class ProgramModal {
public:
  // The owner: `owner` when given, else the active window if it is one of
  // the program's forms and takes input, else the program's uppermost form
  // that takes input; none when the program has no such form.
  explicit ProgramModal(HWND owner = nullptr);
  // Enables the windows disabled here again.
  ~ProgramModal();
  ProgramModal(const ProgramModal&) = delete;
  ProgramModal& operator=(const ProgramModal&) = delete;

  HWND Owner() const { return owner_; }

private:
  HWND owner_ = nullptr;
  std::vector<HWND> disabled_;
};

} // namespace vcl::win32
