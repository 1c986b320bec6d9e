// Text output of the graphics surface: the five fonts, their registration,
// text style and justification. (Being written: outtextxy draws nothing yet.)
#include "platform/surface.h"

void ResetTextState() {}

std::span<const uint8_t> TriplexFontImage() { return {}; }
std::span<const uint8_t> SmallFontImage() { return {}; }
std::span<const uint8_t> SansSerifFontImage() { return {}; }
std::span<const uint8_t> GothicFontImage() { return {}; }

int registerbgifont(std::span<const uint8_t>) { return -13; }

void settextstyle(int font, int direction, int charsize) {
  RequireOpenSurface();
  Surface.font = font;
  Surface.direction = direction;
  Surface.charSize = charsize;
}

void settextjustify(int horiz, int vert) {
  RequireOpenSurface();
  Surface.horizJustify = horiz;
  Surface.vertJustify = vert;
}

void outtextxy(int, int, std::string_view) { RequireOpenSurface(); }
