// The program's icon, drawn by the program itself: the chaos drawing
// (DrawChaos) on the headless host with three points at the corners of a
// triangle in the drawing area, the square around it cut out of the visible
// picture. As desktop icons are made, it sits on a plate (black, rounded,
// with a light grey rim) inside a transparent margin, and its three colours
// are the bright ones (light blue, green and cyan), so it shows on light and
// dark panels alike. The desktop's icons and the browser page's are both
// this drawing, written by make_icon.cpp.
#pragma once
#include <cstdint>
#include <vector>

#include "hosts/sdl/window_identity.h"

constexpr int MaxIconSize = 300;  // pixels: the square stays inside the drawing area (rows 36 to 346)
constexpr uint8_t IconTransparent = WindowIconTransparent;  // no colour number: nothing shows there

// The icon at `size` pixels (1 to MaxIconSize), row-major, size × size:
// colour numbers, IconTransparent where it shows nothing.
std::vector<uint8_t> DrawIcon(int size);
