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

inline void putpixel(int x, int y, int color) {
  if (machine::Plot.wholeScreen) [[likely]] {
    const unsigned ux = static_cast<unsigned>(x), uy = static_cast<unsigned>(y);
    if (ux < PictureWidth && uy < PictureHeight)
      machine::FrameBuffer[uy * PictureWidth + ux] = static_cast<ColourNumber>(color & 15);
  } else {
    if (!machine::Plot.open) GraphicsNotInitialized();
    PlotClipped(x, y, color);
  }
  machine::SurfaceTouched = true;
}
