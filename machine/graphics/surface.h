// Inside the graphics surface: the helpers that its operations, the text
// renderer and the tests share. The program's own modules never include
// this; they see only machine/graphics/graph.h.
#pragma once
#include <cstdint>
#include <span>

#include "machine/machine.h"

// Stops the program when drawing on a surface that is not open.
inline void RequireOpenSurface() {
  if (!Surface.open) GraphicsNotInitialized();
}
// After Surface.open or Surface.viewport changed: putpixel's clip test (Plot) follows.
void ViewportChanged();
// PlotClipped (putpixel.h) plots one pixel at viewport coordinates, clipped.
inline uint8_t PixelAt(int x, int y) { return FrameBuffer[y * ScreenWidth + x]; }  // screen pixels
// The framebuffer as bytes, one colour number each (for copies and files).
inline const uint8_t* FrameBytes() { return reinterpret_cast<const uint8_t*>(FrameBuffer); }

// Text output's own state reset: stroked fonts unregistered, the compiled
// font images handed out again.
void ResetTextState();
// Tests: DisplayDriverImage() hands out this image instead, until the next power-on.
void SubstituteDriverImage(std::span<const uint8_t> image);
