// The newest dot's ring over a shown picture.
#include "hosts/common/newest_dot_mark.h"

#include <cstdlib>

#include "machine/host.h"

// Draws a ring in the caller's buffer around a given place, or around the one the machine reports.
// The centre must lie inside the picture, since its colour is read before any clipping.
void DrawNewestDotRing(uint8_t* picture, int x, int y) {
  const uint8_t dot = picture[y * PictureWidth + x];
  const uint8_t colour = dot == NewestDotColour ? 14 : NewestDotColour;
  constexpr int r = NewestDotRingPixels;
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      const int d2 = dx * dx + dy * dy;
      // Radius 4 keeps squared distances 10 to 17: (3, 1) and (4, 1) are drawn, (3, 0) and (3, 3)
      // are not.
      if (d2 < (r - 1) * (r - 1) + 1 || d2 > r * r + 1) continue;  // a ring one pixel wide
      const int px = x + dx, py = y + dy;
      if (px < 0 || py < 0 || px >= PictureWidth || py >= PictureHeight) continue;
      picture[py * PictureWidth + px] = colour;
    }
}

bool MarkNewestDot(uint8_t* picture) {
  int x = 0, y = 0;
  if (!MachineNewestDot(x, y)) return false;
  DrawNewestDotRing(picture, x, y);
  return true;
}
