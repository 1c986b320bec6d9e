// The window class and the icon through SDL: the names SDL reads from the
// environment when it creates a window, and the compiled-in colour numbers
// as an RGBA surface.
#include "hosts/sdl/window_identity.h"

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "hosts/common/palette_pixels.h"

namespace {
constexpr const char* X11Class = "velmor";                     // the desktop entry's StartupWMClass
constexpr const char* WaylandAppId = "invalid.velmor.Velmor";  // the desktop entry's basename
}  // namespace

// SDL 2 reads these two from the environment, not from its hints.
void NameWindowClass() {
  setenv("SDL_VIDEO_X11_WMCLASS", X11Class, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", WaylandAppId, 0);
}

void SetWindowIcon(SDL_Window* window) {
  const int n = WindowIconSize;
  std::vector<Uint32> pixels(static_cast<size_t>(n) * n);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint8_t c = WindowIconColours[i];
    pixels[i] = c == WindowIconTransparent ? 0u : ColourPixel(c);
  }
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), n, n, 32, n * 4, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}
