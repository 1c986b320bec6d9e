// The program's entry on a desktop: the machine powered on with the real host
// behind it, then the program.
#include "hosts/sdl/sdl_host.h"
#include "program/app/velmor.h"

int main() {
  UseSdlHost();
  VelmorMain();
  return 0;
}
