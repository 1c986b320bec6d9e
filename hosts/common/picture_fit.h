// Where the 640 × 350 picture sits in the window: a 4:3 rectangle (the shape
// the 640 × 350 mode had on its monitors), centred with black bars, the
// whole-number prescale for sharp scaling, and the mapping between window
// positions and picture pixels. Pure arithmetic, no SDL.
#pragma once
#include "machine/picture.h"

struct PictureRect {
  int x = 0, y = 0, w = PictureWidth, h = PictureHeight;  // output pixels
};

// The largest whole s for which a 640·s × 480·s client area fits in
// width × height (the desktop's usable area, pixels); at least 1.
int StartScale(int width, int height);

// The 4:3 rectangle, centred in an output of width × height pixels.
PictureRect FitPicture(int width, int height);

// Whole-number prescale per axis for sharp scaling: nearest up to
// 640·kx × 350·ky, then linear to the rectangle. At least 1 each.
struct Prescale {
  int kx = 1, ky = 1;
};
Prescale PrescaleFor(const PictureRect& r);

// Output position (fractional, output pixels; the centre of output pixel k
// is k + 0.5) to picture pixel. Points
// outside the rectangle give pixels outside 0..639 × 0..349; the mouse driver
// clamps them to its limits.
void OutputToPicture(const PictureRect& r, double ox, double oy, int& px, int& py);
// The centre of picture pixel (px, py) in output pixels.
void PictureToOutput(const PictureRect& r, int px, int py, double& ox, double& oy);
