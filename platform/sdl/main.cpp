// The program's entry on a desktop: the real backend, then the program.
// Closing the window leaves the way a click on Exit does.
// Depends on: app/velmor.h, platform/host.h, platform/sdl/sdl_host.h.
#include "app/velmor.h"
#include "platform/host.h"
#include "platform/sdl/sdl_host.h"

int main() {
  UseSdlHost();
  SetWindowCloseHandler(QuitProgram);
  VelmorMain();
  return 0;
}
