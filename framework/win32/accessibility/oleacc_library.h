// The accessibility library (oleacc), loaded when a screen reader first asks
// for a window's accessible object: until then no program start pays for it.
#pragma once

#include <windows.h>

#include <oleacc.h>

namespace vcl::win32::accessibility {

struct OleaccFunctions {
  decltype(&::LresultFromObject) LresultFromObject;
  decltype(&::CreateStdAccessibleObject) CreateStdAccessibleObject;
  decltype(&::AccessibleObjectFromWindow) AccessibleObjectFromWindow;
};

// The library's functions; nullptr where it cannot be loaded (the program
// then answers screen readers as a window without an accessible object of
// its own does).
const OleaccFunctions* Oleacc();

} // namespace vcl::win32::accessibility
