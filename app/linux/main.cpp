// The Linux desktop program's entry point.
#include "Varnelo.h"

int main() {
  return VarneloMain();
}
