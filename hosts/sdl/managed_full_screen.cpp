// The window's _NET_WM_STATE read through SDL's own X connection, with
// libX11's functions looked up in the copy SDL loaded (the program links no
// X library of its own).
#include "hosts/sdl/managed_full_screen.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <algorithm>

namespace {

struct Xlib {
  decltype(&XInternAtom) internAtom = nullptr;
  decltype(&XGetWindowProperty) getWindowProperty = nullptr;
  decltype(&XFree) free = nullptr;
  bool Loaded() const { return internAtom != nullptr && getWindowProperty != nullptr && free != nullptr; }
};

const Xlib& X() {
  static const Xlib x = [] {
    Xlib found;
    if (void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD)) {
      found.internAtom = reinterpret_cast<decltype(&XInternAtom)>(dlsym(lib, "XInternAtom"));
      found.getWindowProperty = reinterpret_cast<decltype(&XGetWindowProperty)>(dlsym(lib, "XGetWindowProperty"));
      found.free = reinterpret_cast<decltype(&XFree)>(dlsym(lib, "XFree"));
    }
    return found;
  }();
  return x;
}

// Whether `wanted` is among the atoms of a window's property of type ATOM
// (false when the window has no such property).
bool HasAtom(Display* display, Window window, Atom property, Atom wanted) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (X().getWindowProperty(display, window, property, 0, 1024, False, XA_ATOM, &type, &format, &count, &after,
                            &data) != Success)
    return false;
  bool found = false;
  if (data != nullptr && type == XA_ATOM && format == 32) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);  // format 32 comes as longs
    found = std::find(atoms, atoms + count, wanted) != atoms + count;
  }
  if (data != nullptr) X().free(data);
  return found;
}

}  // namespace

std::optional<bool> ManagedFullScreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return std::nullopt;
  if (!X().Loaded()) return std::nullopt;
  Display* display = info.info.x11.display;
  const Atom supported = X().internAtom(display, "_NET_SUPPORTED", True);
  const Atom state = X().internAtom(display, "_NET_WM_STATE", True);
  const Atom full = X().internAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  if (supported == None || state == None || full == None) return std::nullopt;  // no such window manager ever ran
  // A window manager that keeps the state names it in the root window's _NET_SUPPORTED.
  if (!HasAtom(display, DefaultRootWindow(display), supported, full)) return std::nullopt;
  return HasAtom(display, info.info.x11.window, state, full);
}
