// Whether the window manager holds the window in full screen, as it says
// itself. SDL 2 on X11 keeps its full-screen flag as the program last set
// it: a full screen that the window manager made or ended on its own (its
// menu, a key binding, a pager's request) shows only in the window's
// _NET_WM_STATE, which is read here. On Wayland SDL's flag already follows
// the compositor's configure events, and there is nothing to read here.
#pragma once
#include <SDL.h>

#include <optional>

// The window manager's word: full screen or not. Nothing when there is no
// such word: not X11, or no running window manager that keeps
// _NET_WM_STATE_FULLSCREEN (a bare X server); SDL's flag is the state then.
std::optional<bool> ManagedFullScreen(SDL_Window* window);
