// Inside the graphics surface: its state, its framebuffer and the helpers that
// the text renderer, the backends and the tests share. The program's own
// modules never include this; they see only platform/graph.h.
// Depends on: platform/graph.h.
#pragma once
#include <cstdint>

#include "platform/graph.h"

struct Viewport {
  int left = 0, top = 0, right = ScreenWidth - 1, bottom = ScreenHeight - 1;  // screen pixels
  bool clip = true;
  // The per-pixel test, worked out once: viewport point (x, y) is drawn when
  // unsigned(x - minX) <= spanX and unsigned(y - minY) <= spanY. Clipping
  // keeps it inside the viewport; without clipping it is kept on the screen.
  int minX = 0, minY = 0;
  unsigned spanX = ScreenWidth - 1, spanY = ScreenHeight - 1;

  Viewport() = default;
  Viewport(int l, int t, int r, int b, bool c)
      : left(l), top(t), right(r), bottom(b), clip(c),
        minX(c ? 0 : -l), minY(c ? 0 : -t),
        spanX(static_cast<unsigned>(c ? r - l : ScreenWidth - 1)),
        spanY(static_cast<unsigned>(c ? b - t : ScreenHeight - 1)) {}
};

struct SurfaceState {
  bool open = false;
  bool driverRegistered = false;
  bool fontRegistered[5] = {true, false, false, false, false};  // font 0 needs no registration
  const uint8_t* fontImage[5] = {};                             // registered stroked font images
  Viewport viewport;
  int color = 15;
  int fillPattern = SolidFill, fillColor = 15;
  int font = DefaultFont, direction = 0, charSize = 1;
  int horizJustify = 0, vertJustify = 2;  // left, top
};

extern SurfaceState Surface;
// One byte per pixel, colour number 0..15, row-major, 640 × 350.
extern uint8_t FrameBuffer[ScreenWidth * ScreenHeight];
// Set by every drawing operation; the host clears it when it looks. Lets the
// host tell a drawing loop from an idle polling loop, and know when to present.
extern bool SurfaceTouched;

// Stops the program when drawing on a surface that is not open.
void RequireOpenSurface();
// Plots one pixel at viewport coordinates in colour c, honouring clipping.
inline void PlotClipped(int x, int y, int c) {
  const Viewport& v = Surface.viewport;
  if (static_cast<unsigned>(x - v.minX) > v.spanX || static_cast<unsigned>(y - v.minY) > v.spanY) return;
  FrameBuffer[(y + v.top) * ScreenWidth + (x + v.left)] = static_cast<uint8_t>(c & 15);
}
inline uint8_t PixelAt(int x, int y) { return FrameBuffer[y * ScreenWidth + x]; }  // screen pixels

// Text output's own state reset (fonts unregistered); defined with the text renderer.
void ResetTextState();
// Back to the state of a program that has not started: closed, nothing registered.
void ResetSurface();
// Tests: DisplayDriverImage() hands out this image instead, until ResetSurface().
void SubstituteDriverImage(std::span<const uint8_t> image);
