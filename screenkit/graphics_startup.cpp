// Graphics start-up: adapter check, opening the surface, registering fonts.
#include "platform/crt.h"
#include "platform/graph.h"
#include "screenkit/screenkit.h"

// Goes from adapter detection to an open, clipped EGAHI surface, registering the display driver
// before initgraph, and registers the fonts in a separate call.
void StartGraphics() {
  int16_t adapter, mode;
  {
    int d, m;
    detectgraph(d, m);
    adapter = static_cast<int16_t>(d);
    mode = static_cast<int16_t>(m);
  }
  if (adapter == EGA || adapter == VGA) {
    mode = EGAHI;  // 640 × 350, 16 colours, whatever was proposed
  } else {
    WriteLn("This program requires an EGA");
    Halt(0);
  }
  if (registerbgidriver(DisplayDriverImage()) < 0) return;
  // initgraph gets its own variables, so mode still holds EGAHI for setgraphmode whatever the call
  // writes to d or m.
  int d = adapter, m = mode;
  initgraph(d, m, "");
  setgraphmode(mode);
  setviewport(0, 0, ScreenWidth - 1, ScreenHeight - 1, true);
}

void RegisterFonts() {
  if (registerbgifont(GothicFontImage()) < 0) return;
  if (registerbgifont(SansSerifFontImage()) < 0) return;
  if (registerbgifont(SmallFontImage()) < 0) return;
  if (registerbgifont(TriplexFontImage()) < 0) return;
}
