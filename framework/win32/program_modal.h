// Makes a system box modal to the whole program: while it is up, every other
// top-level window of the program takes no input.
#pragma once

#include <windows.h>

#include <vector>

namespace vcl::win32 {

class ProgramModal {
public:
  // Disables the program's visible, enabled top-level windows.
  ProgramModal();
  // Enables them again and gives the activation back.
  ~ProgramModal();
  ProgramModal(const ProgramModal&) = delete;
  ProgramModal& operator=(const ProgramModal&) = delete;

  // The window to own the box: the active window, if it took input until now.
  HWND Owner() const { return owner_; }

private:
  HWND owner_ = nullptr;
  HWND active_ = nullptr;
  std::vector<HWND> disabled_;
};

} // namespace vcl::win32
