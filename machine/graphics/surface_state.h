// The graphics surface's settings: open or not, what is registered, the
// viewport, colours, fill and text style. The viewport's clip test lives
// with putpixel (putpixel.h), worked out from these.
#pragma once
#include <cstdint>

#include "machine/graphics/surface_values.h"
#include "machine/picture.h"

struct Viewport {
  int left = 0, top = 0, right = PictureWidth - 1, bottom = PictureHeight - 1;  // screen pixels
  bool clip = true;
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
