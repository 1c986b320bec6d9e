// The README's picture, drawn by the program itself: the whole program
// (VelmorMain) runs on the headless host with a scripted mouse — Go, New,
// three points, the right button — then lets the figure grow, and the
// visible picture (the drawing with the cursor over it, as the window shows
// it) is written as a 16-colour PNG (with the tests' writer, tests/support/png.h).
// The README shows its 640 × 350 pixels at 4:3.
// Usage: make_readme_picture OUT.png [DRAW_MS]   (DRAW_MS: virtual time the figure grows, default 3000)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "program/app/app_procedures.h"
#include "program/app/velmor.h"
#include "tests/support/png.h"

namespace {

// A point lands 8 pixels right of and below the cross-hair's top-left
// corner, where the pointer is: the click for point (x, y) is at (x - 8, y - 8).
constexpr int CrossHairOffset = 8;                                // pixels
constexpr int Points[3][2] = {{320, 44}, {16, 342}, {624, 342}};  // picture pixels, inside the drawing area

// The session, in virtual ms: each click is held as a person holds one.
constexpr uint64_t GoMs = 10, NewMs = 20;  // the title screen's button, then New in the button strip
constexpr uint64_t FirstPointMs = 200;     // point selection shows its cross-hair by about 120 ms
constexpr uint64_t PointGapMs = 400;       // each point's beep is over well before the next click
constexpr uint64_t DrawingStartsMs =
    700;  // after the right click: the selection's next look (100 ms), then 500 ms of bare points

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: make_readme_picture OUT.png [DRAW_MS]\n");
    return 2;
  }
  const long drawMs = argc == 3 ? std::atol(argv[2]) : 3000;
  if (drawMs < 1 || drawMs > 600000) {
    std::fprintf(stderr, "make_readme_picture: DRAW_MS %s is not 1 to 600000\n", argv[2]);
    return 2;
  }

  HeadlessHost host;
  host.Press(GoMs, 319, 309, 1, host.pollCostUs);  // Go: the cursor is kept on the button
  host.Press(NewMs, 511, 9, 1, host.pollCostUs);   // New
  uint64_t at = FirstPointMs;
  for (const auto& p : Points) {
    host.Click(at, p[0] - CrossHairOffset, p[1] - CrossHairOffset);
    at += PointGapMs;
  }
  host.Click(at, 300, 200, 2);  // the right button ends the selection
  host.stopAfterMs = at + DrawingStartsMs + static_cast<uint64_t>(drawMs);

  const RunResult run = RunProgram(host, VelmorMain);
  if (run.exited) {
    std::fprintf(stderr, "make_readme_picture: the program ended (status %d) before its figure grew\n", run.status);
    return 1;
  }
  if (!WritePng(argv[1], host.PresentNow(), PictureWidth, PictureHeight)) {
    std::fprintf(stderr, "make_readme_picture: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
