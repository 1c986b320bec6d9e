// The two types putpixel's store and clip test are made of.
#pragma once
#include <cstdint>

#include "machine/picture.h"

// A colour number 0..15 as the framebuffer holds it. A type of its own rather
// than a character type, so that a store into the framebuffer cannot change
// any other global of the program or the machine: a loop around putpixel can
// keep its other state (the random seed, the poll countdown, this clip test)
// in registers. Reads convert to a number; a store names the type.
enum ColourNumber : uint8_t {};

// Where putpixel may draw, worked out by the surface whenever it opens, closes
// or changes its viewport: viewport point (x, y) is drawn when
// unsigned(x - minX) <= spanX and unsigned(y - minY) <= spanY, into
// FrameBuffer[y * PictureWidth + x + origin]. Clipping keeps it inside the
// viewport; without clipping it is kept on the screen. When that comes to the
// screen itself (the viewport the program draws its figures in), the test
// needs no more than the screen's size, unless the newest dot's place is kept.
struct PlotWindow {
  bool open = false;                                             // the surface is open
  bool wholeScreen = false;                                      // open, and the test is the screen's
  int minX = 0, minY = 0;                                        // viewport pixels
  unsigned spanX = PictureWidth - 1, spanY = PictureHeight - 1;  // pixels
  int origin = 0;                                                // the viewport's top-left pixel as a framebuffer index
  bool marking = false;  // putpixel keeps its place (takes the clipped path): machine/drawing_hold.h
};
