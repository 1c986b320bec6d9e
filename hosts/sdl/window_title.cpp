// The title's two name properties on X11, written through the libX11 that
// SDL's X11 driver has loaded; SDL's own call everywhere else.
#include "hosts/sdl/window_title.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

namespace {

// Writes the title straight into the window's properties and returns true only after both requests
// are made. On false nothing was written, so the caller can still hand the title to SDL.
bool SetX11Names(SDL_Window* window, const std::string& title) {
#ifdef SDL_VIDEO_DRIVER_X11
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo checks the version the caller was built against, so it has to be filled in
  // first.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return false;
  // RTLD_NOLOAD yields a handle only when the library is already in the process; it still takes a
  // reference, which the dlclose below gives back.
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (x11 == nullptr) return false;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using ChangeProperty = int (*)(Display*, Window, Atom, Atom, int, int, const unsigned char*, int);
  using Flush = int (*)(Display*);
  auto intern = reinterpret_cast<InternAtom>(dlsym(x11, "XInternAtom"));
  auto change = reinterpret_cast<ChangeProperty>(dlsym(x11, "XChangeProperty"));
  auto flush = reinterpret_cast<Flush>(dlsym(x11, "XFlush"));
  const bool found = intern != nullptr && change != nullptr && flush != nullptr;
  if (found) {
    Display* d = info.info.x11.display;
    const Atom utf8 = intern(d, "UTF8_STRING", False);
    const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
    const int length = static_cast<int>(title.size());
    for (const char* property : {"_NET_WM_NAME", "WM_NAME"})
      change(d, info.info.x11.window, intern(d, property, False), utf8, 8, PropModeReplace, bytes, length);
    // Xlib buffers requests: without this the new title could wait unsent until some later call.
    flush(d);
  }
  dlclose(x11);
  return found;
#else
  (void)window;
  (void)title;
  return false;
#endif
}

}  // namespace

void SetWindowTitleUtf8(SDL_Window* window, const std::string& title) {
  if (!SetX11Names(window, title)) SDL_SetWindowTitle(window, title.c_str());
}
