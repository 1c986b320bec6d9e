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
  static constexpr char line[] =
      "velmor: lost the connection to the X display (the session ended, or another program closed the window's "
      "connection); start velmor again\n";
  SayOnStderr(std::string_view(line, sizeof line - 1));
  RestoreTerminal();
  _exit(1);
}

int RequestFailed(void*, XErrorReport* e) {
  // SDL wakes its event wait by sending an event to the window; one still
  // on its way when the window is closed comes back as BadWindow. Harmless.
  constexpr unsigned char SendEventRequest = 25, BadWindowError = 3;
  if (e->request == SendEventRequest && e->code == BadWindowError) return 0;
  char line[256];
  const size_t n = X11RefusalLine(line, sizeof line, e->request, e->minor, e->code);
  if (ending.exchange(true))
    for (;;) pause();
  SayOnStderr(std::string_view(line, n));
  RestoreTerminal();
  _exit(1);
}

}  // namespace

size_t X11RefusalLine(char* out, size_t size, unsigned request, unsigned minor, unsigned code) {
  // X's error codes for a resource that is gone: a window, a drawable, a
  // pixmap, a graphics context, a colour map.
  constexpr unsigned BadWindow = 3, BadPixmap = 4, BadDrawable = 9, BadAlloc = 11, BadColor = 12, BadGC = 13;
  const char* what = nullptr;
  switch (code) {
    case BadWindow:
    case BadDrawable:
    case BadPixmap:
    case BadGC:
    case BadColor: what = "the window was destroyed by another program"; break;
    case BadAlloc: what = "the window system ran out of memory"; break;
    default: what = "the window system refused what velmor asked of it, so the window cannot go on"; break;
  }
  const int n = std::snprintf(out, size, "velmor: %s (X request %u.%u, error %u); start velmor again\n", what, request,
                              minor, code);
  if (n <= 0 || size == 0) return 0;
  if (static_cast<size_t>(n) >= size) {  // cut: the line still ends
    out[size - 2] = '\n';
    out[size - 1] = '\0';
    return size - 1;
  }
  return static_cast<size_t>(n);
}

namespace {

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
