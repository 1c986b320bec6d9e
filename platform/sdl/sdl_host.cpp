// Placeholder while the desktop backend is written: refuses to start.
#include "platform/sdl/sdl_host.h"

#include <cstdio>
#include <cstdlib>

void UseSdlHost() {
  std::fputs("velmor: the desktop backend is not built yet\n", stderr);
  std::exit(1);
}
