// The surface's error stop and putpixel's clip test kept with the viewport.
#include "machine/graphics/surface.h"

#include "machine/console/crt.h"

using namespace machine;

void GraphicsNotInitialized() {
  WriteLn("BGI Error: Graphics not initialized (use InitGraph)");
  Halt(1);
}

void ViewportChanged() {
  const Viewport& v = Surface.viewport;
  Plot.open = Surface.open;
  // Without clipping, the bounds shift by the viewport's offset so that they meet the screen's
  // edges: with left = 100, x may run from -100 to 539.
  Plot.minX = v.clip ? 0 : -v.left;
  Plot.minY = v.clip ? 0 : -v.top;
  Plot.spanX = static_cast<unsigned>(v.clip ? v.right - v.left : PictureWidth - 1);
  Plot.spanY = static_cast<unsigned>(v.clip ? v.bottom - v.top : PictureHeight - 1);
  Plot.origin = v.top * PictureWidth + v.left;
  // putpixel's fast path tests this flag alone, so a change to Plot.marking counts there only once
  // wholeScreen is worked out again.
  Plot.wholeScreen = Plot.open && !Plot.marking && Plot.origin == 0 && Plot.spanX == PictureWidth - 1 &&
                     Plot.spanY == PictureHeight - 1;
}
