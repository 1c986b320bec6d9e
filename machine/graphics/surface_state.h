// The graphics surface's settings: open or not, what is registered, the
// viewport and its clip test, colours, fill and text style.
#pragma once
#include <cstdint>

#include "machine/graphics/graph.h"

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
