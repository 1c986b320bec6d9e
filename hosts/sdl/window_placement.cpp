// The window's size hints on X11, rewritten without a position through the
// libX11 that SDL's X11 driver has loaded.
#include "hosts/sdl/window_placement.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xutil.h>  // XSizeHints: a struct and its flags, no function of its own is linked
#endif

void LetWindowManagerPlace(SDL_Window* window) {
#ifdef SDL_VIDEO_DRIVER_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (x11 == nullptr) return;
  using AllocSizeHints = XSizeHints* (*)();
  using GetHints = Status (*)(Display*, Window, XSizeHints*, long*);
  using SetHints = void (*)(Display*, Window, XSizeHints*);
  using Free = int (*)(void*);
  auto alloc = reinterpret_cast<AllocSizeHints>(dlsym(x11, "XAllocSizeHints"));
  auto get = reinterpret_cast<GetHints>(dlsym(x11, "XGetWMNormalHints"));
  auto set = reinterpret_cast<SetHints>(dlsym(x11, "XSetWMNormalHints"));
  auto release = reinterpret_cast<Free>(dlsym(x11, "XFree"));
  if (alloc != nullptr && get != nullptr && set != nullptr && release != nullptr) {
    if (XSizeHints* hints = alloc()) {
      long supplied = 0;
      if (get(info.info.x11.display, info.info.x11.window, hints, &supplied) != 0) {
        hints->flags &= ~(USPosition | PPosition);
        set(info.info.x11.display, info.info.x11.window, hints);
      }
      release(hints);
    }
  }
  dlclose(x11);
#else
  (void)window;
#endif
}
