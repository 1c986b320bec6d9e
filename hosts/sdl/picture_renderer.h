// The renderer that draws the picture's window: OpenGL where a GPU renders
// it, SDL's software renderer where OpenGL would run on a software
// rasteriser (hosts/sdl/renderer_choice.h says how that is decided).
#pragma once
#include <SDL.h>

// Null when no renderer at all can be made for the window.
SDL_Renderer* CreatePictureRenderer(SDL_Window* window);
