// The chaos drawing: from the current position, pick a point at random, move
// half-way toward it and plot a dot in its colour; one dot per mouse poll,
// until New or Exit is clicked in the button strip.
#include "machine/console/crt.h"
#include "machine/graphics/graph.h"
#include "program/app/app_procedures.h"
#include "program/app/app_state.h"
#include "program/mouse/mouse.h"

void MidPoint(int16_t& nx, int16_t& ny, int16_t x, int16_t y, int16_t v) {
  // 16-bit arithmetic; C++ division truncates toward zero.
  nx = static_cast<int16_t>(x + static_cast<int16_t>(PointX[v] - x) / 2);
  ny = static_cast<int16_t>(y + static_cast<int16_t>(PointY[v] - y) / 2);
}

namespace {

// The strip's poll, once per pass: true when New was clicked; Exit ends the program.
bool NewClicked() {
  ButtonState = GetMouse(MouseX, MouseY);
  if (ButtonState != 1) return false;
  if (MouseX >= ExitButtonMinX) QuitProgram();
  return MouseX <= NewButtonMaxX;
}

}  // namespace

// Kept a function of its own (never inlined into its callers): the dot loop
// then has the registers to itself. Inlined into the program's entry, its
// divisor and points lived on the stack, and a full-pace figure drew at
// 51-75 M dots/s against 210-215 M.
[[gnu::noinline]] void DrawChaos() {
  HideMouse();
  ShowMessage(2);
  setfillstyle(SolidFill, 0);
  bar(AreaLeft, AreaTop, AreaRight, AreaBottom);
  for (int16_t i = 1; i <= PointCount; ++i) putpixel(PointX[i], PointY[i], i);
  delay(500);
  EnterButtonStrip();
  ShowMouse();
  randomize();
  // With no points there is nothing to draw toward: the area stays empty and
  // the strip keeps answering. No point of an earlier selection is read.
  if (PointCount < 1) {
    while (!NewClicked()) {
    }
    return;
  }
  const uint16_t points = static_cast<uint16_t>(PointCount);  // fixed while the figure grows
  int16_t x = PointX[1], y = PointY[1];
  do {
    const int16_t v = static_cast<int16_t>(random(points) + 1);
    int16_t nx, ny;
    MidPoint(nx, ny, x, y, v);
    putpixel(nx, ny, v);
    x = nx;
    y = ny;
  } while (!NewClicked());
}
