// The picture's 4:3 rectangle, its prescale and the pointer mapping.
#include "hosts/common/picture_fit.h"

#include <algorithm>
#include <cmath>

// Whole divisions round down and the tighter axis wins: 1920 × 1080 gives min(3, 2) = 2.
int StartScale(int width, int height) { return std::max(1, std::min(width / 640, height / 480)); }

PictureRect FitPicture(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  PictureRect r;
  if (static_cast<long>(width) * 3 >= static_cast<long>(height) * 4) {  // wider than 4:3: bars left and right
    r.h = height;
    // Adding 1 before dividing by 3 rounds to nearest: height 350 gives 1401 / 3 = 467.
    r.w = std::max(1, static_cast<int>((static_cast<long>(height) * 4 + 1) / 3));
  } else {  // taller: bars above and below
    r.w = width;
    r.h = std::max(1, static_cast<int>((static_cast<long>(width) * 3 + 2) / 4));
  }
  r.w = std::min(r.w, width);
  r.h = std::min(r.h, height);
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

// The axes differ: a 1280 × 960 rectangle gives 2 and 960 / 350 = 2, 1600 × 1200 gives 2 and 3.
Prescale PrescaleFor(const PictureRect& r) {
  return Prescale{std::max(1, r.w / PictureWidth), std::max(1, r.h / PictureHeight)};
}

void OutputToPicture(const PictureRect& r, double ox, double oy, int& px, int& py) {
  // Floor, since a cast alone would turn -0.5, just outside the rectangle, into pixel 0.
  px = static_cast<int>(std::floor((ox - r.x) * PictureWidth / r.w));
  py = static_cast<int>(std::floor((oy - r.y) * PictureHeight / r.h));
}

void PictureToOutput(const PictureRect& r, int px, int py, double& ox, double& oy) {
  // The half pixel keeps the point off the pixel's edge, so OutputToPicture floors it back to px.
  ox = r.x + (px + 0.5) * r.w / PictureWidth;
  oy = r.y + (py + 0.5) * r.h / PictureHeight;
}
