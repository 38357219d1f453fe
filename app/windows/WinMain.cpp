// The Windows program's entry point.
#include "Varnelo.h"
#include "vcl/forms.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  vcl::HInstance = instance;
  return VarneloMain();
}
