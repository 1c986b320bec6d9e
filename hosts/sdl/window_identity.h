// What ties the window to the desktop entry (invalid.velmor.Velmor.desktop):
// the window class on X11 ("velmor", the entry's StartupWMClass), the app id
// on Wayland (the entry's name, invalid.velmor.Velmor), and the icon, the
// program's own chaos-game figure, 64 × 64 pixels, drawn at build time by
// tools/make_icon.cpp (the same picture as the installed icons) and compiled
// in as colour numbers, WindowIconTransparent where it shows nothing.
#pragma once
#include <cstdint>

struct SDL_Window;

constexpr uint8_t WindowIconTransparent = 16;  // no colour number: nothing shows there
extern const int WindowIconSize;               // pixels, each side
extern const uint8_t WindowIconColours[];      // WindowIconSize² colour numbers, row-major

// Names the program to the window system; before the display thread starts.
// The user's own SDL_VIDEO_X11_WMCLASS or SDL_VIDEO_WAYLAND_WMCLASS wins.
void NameWindowClass();
// Gives the window its icon; a window system without icons ignores it.
void SetWindowIcon(SDL_Window* window);
