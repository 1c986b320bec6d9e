// How the picture reaches the window: straight through the window's own
// surface, changed rows alone, where OpenGL would run on a software
// rasteriser (hosts/sdl/renderer_choice.h says how that is decided), else
// through a renderer (OpenGL, or what SDL picks).
#pragma once
#include <SDL.h>

// Whether to draw into the window's surface; sets SDL up for it when so.
bool UseWindowSurface(SDL_Window* window);
// Null when no renderer at all can be made for the window.
SDL_Renderer* CreatePictureRenderer(SDL_Window* window);
