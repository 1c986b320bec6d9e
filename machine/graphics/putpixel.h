// putpixel, inline: the chaos drawing plots one dot per pass, so the pixel
// store costs no call. This header holds only what that needs: the
// framebuffer, whether the surface is open, the current viewport's clip test
// and origin, and the drawn-on flag. The program reaches it through graph.h;
// the rest of the surface's state stays behind graph.cpp. The state it reads
// is declared in plot_state.h, and nothing else of the machine's.
#pragma once
#include <cstdint>

#include "machine/graphics/plot_state.h"
#include "machine/graphics/surface_stop.h"

// One pixel at viewport coordinates in colour c (its low 4 bits), clipped.
inline void PlotClipped(int x, int y, int c) {
  const PlotWindow& w = machine::Plot;
  if (static_cast<unsigned>(x - w.minX) > w.spanX || static_cast<unsigned>(y - w.minY) > w.spanY) return;
  machine::FrameBuffer[y * PictureWidth + x + w.origin] = static_cast<ColourNumber>(c & 15);
}

// The same, keeping the place of the pixel written (putpixel's path while
// dots are marked). The place is stored as colour-number bytes, which no
// other global can be, so the drawing loop may still keep the clip test in
// registers (an int store here made the whole program draw slower).
inline void PlotKeepingPlace(int x, int y, int c) {
  const PlotWindow& w = machine::Plot;
  if (static_cast<unsigned>(x - w.minX) > w.spanX || static_cast<unsigned>(y - w.minY) > w.spanY) return;
  const unsigned at = static_cast<unsigned>(y * PictureWidth + x + w.origin);
  machine::FrameBuffer[at] = static_cast<ColourNumber>(c & 15);
  machine::NewestPlace[0] = static_cast<ColourNumber>(at & 0xFF);
  machine::NewestPlace[1] = static_cast<ColourNumber>(at >> 8 & 0xFF);
  machine::NewestPlace[2] = static_cast<ColourNumber>(at >> 16 | 0x80);  // the high bit: a place is kept
}

inline void putpixel(int x, int y, int color) {
  if (machine::Plot.wholeScreen) [[likely]] {
    const unsigned ux = static_cast<unsigned>(x), uy = static_cast<unsigned>(y);
    if (ux < PictureWidth && uy < PictureHeight)
      machine::FrameBuffer[uy * PictureWidth + ux] = static_cast<ColourNumber>(color & 15);
  } else {
    if (!machine::Plot.open) GraphicsNotInitialized();
    PlotKeepingPlace(x, y, color);
  }
  machine::SurfaceTouched = true;
}
