// OLE for the calling thread, for as long as its object lives. It is counted:
// a thread that has it already keeps it afterwards.
#pragma once

#include "com_error.h"

#include <objbase.h>
#include <ole2.h>

namespace vcl::win32 {

// OLE (COM in a single-threaded apartment, with drag and drop and the
// clipboard), which the browser control and the shell's file dialog need.
// Throws where the thread cannot have it (a thread already in the
// multithreaded apartment).
class OleApartment {
public:
  OleApartment() { ThrowIfFailed(OleInitialize(nullptr)); }
  ~OleApartment() { OleUninitialize(); }
  OleApartment(const OleApartment&) = delete;
  OleApartment& operator=(const OleApartment&) = delete;
};

} // namespace vcl::win32
