// Shadowed text and oval buttons.
#include "machine/graphics/graph.h"
#include "program/screenkit/screenkit.h"
#include "program/screenkit/text.h"

// Draws text and buttons from copies cut to 80 characters, laying the black shadow down first so
// that the coloured text covers it where the two overlap.
void ShadowText(int16_t x, int16_t y, int16_t shadowOffset, int16_t colour, std::string_view text) {
  const Text copy = CutText(text);
  setcolor(0);
  outtextxy(static_cast<int16_t>(x + shadowOffset), static_cast<int16_t>(y + shadowOffset), copy.View());
  setcolor(colour);
  outtextxy(x, y, copy.View());
}

void OvalButton(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::string_view label) {
  const Text copy = CutText(label);
  setfillstyle(SolidFill, 5);
  setcolor(15);
  // Halves are whole numbers: a box from 295, 290 to 344, 320 gives half sizes 24 and 15 and the
  // centre 319, 305.
  const int16_t halfWidth = static_cast<int16_t>((x2 - x1) / 2);
  const int16_t halfHeight = static_cast<int16_t>((y2 - y1) / 2);
  const int16_t centreX = static_cast<int16_t>(x1 + halfWidth);
  const int16_t centreY = static_cast<int16_t>(y1 + halfHeight);
  ellipse(centreX, centreY, 0, 360, halfWidth, halfHeight);
  // The fill spreads until it meets colour 15, so the white outline has to be drawn first.
  floodfill(centreX, centreY, 15);
  settextstyle(DefaultFont, 0, 1);
  settextjustify(1, 1);
  outtextxy(centreX, centreY, copy.View());
}
