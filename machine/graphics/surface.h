// Inside the graphics surface: the helpers that its operations, the text
// renderer and the tests share. The program's own modules never include
// this; they see only machine/graphics/graph.h.
#pragma once
#include <cstdint>
#include <span>

#include "machine/graphics/surface_stop.h"
#include "machine/state.h"

// Stops the program when drawing on a surface that is not open.
inline void RequireOpenSurface() {
  if (!machine::Surface.open) GraphicsNotInitialized();
}
// After Surface.open or Surface.viewport changed: putpixel's clip test (Plot) follows.
void ViewportChanged();
// PlotClipped (putpixel.h) plots one pixel at viewport coordinates, clipped.
inline uint8_t PixelAt(int x, int y) { return machine::FrameBuffer[y * PictureWidth + x]; }  // screen pixels
// The framebuffer as bytes, one colour number each (for copies and files).
inline const uint8_t* FrameBytes() { return reinterpret_cast<const uint8_t*>(machine::FrameBuffer); }
