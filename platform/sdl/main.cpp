// The program's entry on a desktop: the real backend, then the program.
#include "app/velmor.h"
#include "platform/sdl/sdl_host.h"

int main() {
  UseSdlHost();
  VelmorMain();
  return 0;
}
