// Graphics start-up: adapter check, opening the surface, registering fonts.
#include "machine/console/crt.h"
#include "machine/graphics/graph.h"
#include "program/screenkit/screenkit.h"

void StartGraphics() {
  int adapter, mode;  // filled by detectgraph; initgraph may write them back
  detectgraph(adapter, mode);
  if (adapter == EGA || adapter == VGA) {
    mode = EGAHI;  // 640 × 350, 16 colours, whatever was proposed
  } else {
    WriteLn("This program requires an EGA");
    Halt(0);
  }
  if (registerbgidriver(DisplayDriverImage()) < 0) return;
  initgraph(adapter, mode, "");  // the outcome is not examined
  setgraphmode(EGAHI);
  setviewport(0, 0, PictureWidth - 1, PictureHeight - 1, true);
}

void RegisterFonts() {
  if (registerbgifont(GothicFontImage()) < 0) return;
  if (registerbgifont(SansSerifFontImage()) < 0) return;
  if (registerbgifont(SmallFontImage()) < 0) return;
  if (registerbgifont(TriplexFontImage()) < 0) return;
}
