/*
 * Looks up three oleacc functions by name at run time, on the first call of Oleacc, and gives
 * later callers the same table, or null if the library or one of the functions was not found.
 */
#include "oleacc_library.h"

namespace vcl::win32::accessibility {
namespace {

template <class Function> bool Find(HMODULE library, const char* name, Function& function) {
  FARPROC found = GetProcAddress(library, name);
  function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
  return found != nullptr;
}

// Loaded once and kept: the objects handed to screen readers live in it.
const OleaccFunctions* Load() {
  static OleaccFunctions functions{};
  HMODULE library = LoadLibraryW(L"oleacc.dll");
  if (library == nullptr) {
    return nullptr;
  }
  bool complete = Find(library, "LresultFromObject", functions.LresultFromObject) &&
                  Find(library, "CreateStdAccessibleObject", functions.CreateStdAccessibleObject) &&
                  Find(library, "AccessibleObjectFromWindow", functions.AccessibleObjectFromWindow);
  return complete ? &functions : nullptr;
}

} // namespace

const OleaccFunctions* Oleacc() {
  // The static initializer runs Load a single time, so a failed load is not tried again.
  static const OleaccFunctions* const functions = Load();
  return functions;
}

} // namespace vcl::win32::accessibility
