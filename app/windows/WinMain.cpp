// The Windows program's entry point.
#include "Varnelo.h"
#include "vcl/forms.h"

namespace {

// The forms go before the process does, so that the controls in them (the
// browser control above all) shut down in order.
void DestroyForms() {
  while (!vcl::Application->Components().empty()) {
    delete vcl::Application->Components().back();
  }
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  vcl::HInstance = instance;
  int result = VarneloMain();
  DestroyForms();
  return result;
}
