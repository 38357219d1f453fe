// COM and OLE for the calling thread, each for as long as its object lives.
// Both are counted: a thread that has them already keeps them afterwards.
#pragma once

#include "com_error.h"

#include <objbase.h>
#include <ole2.h>

namespace vcl::win32 {

// COM in a single-threaded apartment, where the thread can have it; a thread
// that is in another apartment already stays there.
class ComApartment {
public:
  ComApartment() : initialized_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComApartment() {
    if (initialized_) {
      CoUninitialize();
    }
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

private:
  bool initialized_;
};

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
