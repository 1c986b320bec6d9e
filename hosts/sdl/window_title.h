// The window's title set as UTF-8 whatever the process's locale. SDL 2 on
// X11 converts a title through the C library's locale, which this program
// leaves at "C": a title with a character outside ASCII (the pace title's
// em dash) then reaches WM_NAME mangled, and _NET_WM_NAME, which window
// managers show, not at all (and libX11 keeps a few bytes of each failed
// conversion). On X11 both properties are written here as UTF8_STRING
// instead; elsewhere (Wayland) SDL passes UTF-8 on as it is.
#pragma once
#include <string>

struct SDL_Window;

void SetWindowTitleUtf8(SDL_Window* window, const std::string& title);
