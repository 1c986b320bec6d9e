// putpixel, inline: the chaos drawing plots one dot per pass, so the pixel
// store costs no call. This header holds only what that needs: the
// framebuffer, whether the surface is open, the current viewport's clip test
// and origin, and the drawn-on flag. The program reaches it through graph.h;
// the rest of the surface's state stays behind graph.cpp.
#pragma once
#include <cstdint>

#include "machine/picture.h"

// A colour number 0..15 as the framebuffer holds it. A type of its own rather
// than a character type, so that a store into the framebuffer cannot change
// any other global of the program or the machine: a loop around putpixel can
// keep its other state (the random seed, the poll countdown, this clip test)
// in registers. Reads convert to a number; a store names the type.
enum ColourNumber : uint8_t {};

extern ColourNumber FrameBuffer[PicturePixels];  // row-major
// Set by every drawing operation; the host takes it when it polls. Tells a
// drawing loop from an idle polling loop.
extern bool SurfaceTouched;

// Where putpixel may draw, worked out by the surface whenever it opens, closes
// or changes its viewport: viewport point (x, y) is drawn when
// unsigned(x - minX) <= spanX and unsigned(y - minY) <= spanY, into
// FrameBuffer[y * PictureWidth + x + origin]. Clipping keeps it inside the
// viewport; without clipping it is kept on the screen. When that comes to the
// screen itself (the viewport the program draws its figures in), the test
// needs no more than the screen's size.
struct PlotWindow {
  bool open = false;                                                // the surface is open
  bool wholeScreen = false;                                         // open, and the test is the screen's
  int minX = 0, minY = 0;                                           // viewport pixels
  unsigned spanX = PictureWidth - 1, spanY = PictureHeight - 1;     // pixels
  int origin = 0;  // the viewport's top-left pixel as a framebuffer index
};
extern PlotWindow Plot;  // part of the machine's state (machine/machine.h)

// The surface's error stop: drawing on a surface that is not open.
[[noreturn]] void GraphicsNotInitialized();

// One pixel at viewport coordinates in colour c (its low 4 bits), clipped.
inline void PlotClipped(int x, int y, int c) {
  const PlotWindow& w = Plot;
  if (static_cast<unsigned>(x - w.minX) > w.spanX || static_cast<unsigned>(y - w.minY) > w.spanY) return;
  FrameBuffer[y * PictureWidth + x + w.origin] = static_cast<ColourNumber>(c & 15);
}

inline void putpixel(int x, int y, int color) {
  if (Plot.wholeScreen) [[likely]] {
    const unsigned ux = static_cast<unsigned>(x), uy = static_cast<unsigned>(y);
    if (ux < PictureWidth && uy < PictureHeight) FrameBuffer[uy * PictureWidth + ux] = static_cast<ColourNumber>(color & 15);
  } else {
    if (!Plot.open) GraphicsNotInitialized();
    PlotClipped(x, y, color);
  }
  SurfaceTouched = true;
}
