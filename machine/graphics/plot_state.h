// The state putpixel's inline store reads and writes (putpixel.h), and no
// more: the framebuffer, the clip test, the drawn-on flag and the newest dot's place. Part of the
// machine's state (machine/state.h includes it); the program reaches it only
// through graph.h's putpixel.
#pragma once

#include "machine/graphics/plot_window.h"
#include "machine/picture.h"

namespace machine {
extern ColourNumber FrameBuffer[PicturePixels];  // row-major
extern PlotWindow Plot;                          // putpixel's clip test, worked out from Surface
extern bool SurfaceTouched;                      // set by every drawing operation (a single store)
// The framebuffer index putpixel last wrote on its clipped path, low byte
// first, bit 7 of the last byte set when one is kept (machine/drawing_hold.h).
extern ColourNumber NewestPlace[3];
}  // namespace machine
