// Inside the graphics surface: the helpers that its operations, the text
// renderer and the tests share. The program's own modules never include
// this; they see only machine/graphics/graph.h.
#pragma once
#include <cstdint>
#include <span>

#include "machine/machine.h"

// Stops the program when drawing on a surface that is not open.
void RequireOpenSurface();
// Plots one pixel at viewport coordinates in colour c, honouring clipping.
inline void PlotClipped(int x, int y, int c) {
  const Viewport& v = Surface.viewport;
  if (static_cast<unsigned>(x - v.minX) > v.spanX || static_cast<unsigned>(y - v.minY) > v.spanY) return;
  FrameBuffer[(y + v.top) * ScreenWidth + (x + v.left)] = static_cast<uint8_t>(c & 15);
}
inline uint8_t PixelAt(int x, int y) { return FrameBuffer[y * ScreenWidth + x]; }  // screen pixels

// Text output's own state reset: stroked fonts unregistered, the compiled
// font images handed out again.
void ResetTextState();
// Tests: DisplayDriverImage() hands out this image instead, until the next power-on.
void SubstituteDriverImage(std::span<const uint8_t> image);
