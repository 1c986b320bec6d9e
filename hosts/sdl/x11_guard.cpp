// The X error and connection-loss handlers of the desktop host.
#include "hosts/sdl/x11_guard.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "hosts/sdl/terminal.h"

namespace {

struct XErrorReport {  // Xlib's XErrorEvent, as far as it is read here
  int type;
  void* display;
  unsigned long resource, serial;
  unsigned char code, request, minor;
};

using RequestHandler = int (*)(void*, XErrorReport*);
using SetRequestHandler = RequestHandler (*)(RequestHandler);
using LossHandler = int (*)(void*);
using SetLossHandler = LossHandler (*)(LossHandler);

// Both the display thread and the program's (waking the display thread's
// wait) may find the connection gone, at once: the first ends the process,
// the other waits for that.
std::atomic<bool> ending{false};

int DisplayLost(void*) {
  if (ending.exchange(true))
    for (;;) pause();
  static constexpr char line[] = "velmor: lost the connection to the X display; start it again when it is back\n";
  SayOnStderr(std::string_view(line, sizeof line - 1));
  RestoreTerminal();
  _exit(1);
}

int RequestFailed(void*, XErrorReport* e) {
  // SDL wakes its event wait by sending an event to the window; one still
  // on its way when the window is closed comes back as BadWindow. Harmless.
  constexpr unsigned char SendEventRequest = 25, BadWindowError = 3;
  if (e->request == SendEventRequest && e->code == BadWindowError) return 0;
  char line[96];
  const int n = std::snprintf(line, sizeof line, "velmor: the window system refused request %u.%u (error %u)\n",
                              e->request, e->minor, e->code);
  if (ending.exchange(true))
    for (;;) pause();
  if (n > 0) SayOnStderr(std::string_view(line, static_cast<size_t>(std::min<int>(n, sizeof line - 1))));
  RestoreTerminal();
  _exit(1);
}

void* X11(int flags) { return dlopen("libX11.so.6", RTLD_NOW | flags); }

void SetRequests(void* x11) {
  if (auto set = reinterpret_cast<SetRequestHandler>(dlsym(x11, "XSetErrorHandler"))) set(RequestFailed);
}

}  // namespace

void GuardX11Requests() {
  if (void* x11 = X11(RTLD_GLOBAL)) SetRequests(x11);
}

void GuardX11Connection() {
  void* x11 = X11(RTLD_NOLOAD);
  if (x11 == nullptr) return;
  if (auto set = reinterpret_cast<SetLossHandler>(dlsym(x11, "XSetIOErrorHandler"))) set(DisplayLost);
  // SDL puts its own handler in place around the requests it expects to fail
  // and restores this one afterwards.
  SetRequests(x11);
}
