// COM for the calling thread for as long as this object lives (counted: a
// thread that has COM already keeps it afterwards).
#pragma once

#include <objbase.h>

namespace vcl::win32 {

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

} // namespace vcl::win32
