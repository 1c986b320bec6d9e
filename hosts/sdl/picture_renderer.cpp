// The renderer choice's signals as the desktop finds them, and the renderer
// made where it is not the window's own surface. On X11 the server is asked whether it offers direct
// rendering: one round trip, against the ~90 ms of a GL context made only to
// read its renderer's name.
#include "hosts/sdl/picture_renderer.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include "hosts/sdl/renderer_choice.h"

namespace {

// Whether the window is on an X server, and whether that server offers DRI3 or DRI2.
void AskX11(SDL_Window* window, RenderSignals& s) {
#ifdef SDL_VIDEO_DRIVER_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  s.x11 = true;
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);  // loaded by SDL's X11 driver
  if (x11 == nullptr) return;
  using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
  if (auto query = reinterpret_cast<QueryExtension>(dlsym(x11, "XQueryExtension"))) {
    int opcode = 0, event = 0, error = 0;
    s.x11Direct = query(info.info.x11.display, "DRI3", &opcode, &event, &error) != 0 ||
                  query(info.info.x11.display, "DRI2", &opcode, &event, &error) != 0;
  }
  dlclose(x11);
#else
  (void)window;
  (void)s;
#endif
}

}  // namespace

bool UseWindowSurface(SDL_Window* window) {
  RenderSignals s;
  const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  s.driverNamed = named != nullptr && named[0] != '\0';
  s.softwareGl = SoftwareGlAsked(SDL_getenv("LIBGL_ALWAYS_SOFTWARE"), SDL_getenv("GALLIUM_DRIVER"));
  s.renderNode = HasRenderNode("/dev/dri");
  if (!s.driverNamed && !s.softwareGl && s.renderNode) AskX11(window, s);
  if (!DrawInWindowSurface(s)) return false;
  // The surface is then sent with the window system's image calls; without
  // this hint SDL would make it a GL texture again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return true;
}

SDL_Renderer* CreatePictureRenderer(SDL_Window* window) {
  if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, 0)) return r;
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}
