// Where a new window opens: on X11 the window manager is left to place it
// (SDL marks its centred position as the user's own, which a window manager
// keeps, so a second window would open exactly over the first). Without a
// window manager, and elsewhere, the position SDL gave stays.
#pragma once
#include <SDL.h>

// Before the window is first shown.
void LetWindowManagerPlace(SDL_Window* window);
