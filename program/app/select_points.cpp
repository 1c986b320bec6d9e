// Point selection: up to 15 points placed with the cross-hair, each marked in
// the next palette colour and confirmed by a tone; the right button ends it.
#include "machine/console/crt.h"
#include "machine/graphics/graph.h"
#include "program/app/app_procedures.h"
#include "program/app/app_state.h"
#include "program/mouse/cursor_shapes.h"
#include "program/mouse/mouse.h"

void Beep() {
  sound(1000);
  delay(100);
  nosound();
}

void SelectPoints() {
  ShowMessage(1);
  HideMouse();
  setcolor(15);
  FrameSwatch(1);
  setfillstyle(SolidFill, 0);
  bar(AreaLeft, AreaTop, AreaRight, AreaBottom);
  delay(100);
  SetMouseWindow(3, 32, 624, 338);
  SetMousePos(319, 175);
  SetMouseShape(CrossHairCursor);
  ShowMouse();
  PointCount = 1;
  do {
    delay(100);
    ButtonState = GetMouse(MouseX, MouseY);
    if (ButtonState == 1) {
      HideMouse();
      // The 2 × 2 mark fills the cross-hair's hole; the point is its lower right.
      const int16_t x = static_cast<int16_t>(MouseX), y = static_cast<int16_t>(MouseY);
      putpixel(x + 7, y + 7, PointCount);
      putpixel(x + 6, y + 6, PointCount);
      putpixel(x + 7, y + 6, PointCount);
      putpixel(x + 6, y + 7, PointCount);
      PointX[PointCount] = static_cast<int16_t>(x + 7);
      PointY[PointCount] = static_cast<int16_t>(y + 7);
      setcolor(0);
      FrameSwatch(PointCount);
      ++PointCount;
      if (PointCount < MaxPoints + 1) {
        setcolor(15);
        FrameSwatch(PointCount);
      }
      ShowMouse();
      Beep();
    }
  } while (ButtonState != 2 && PointCount != MaxPoints + 1);
  setcolor(0);
  FrameSwatch(PointCount);
  --PointCount;
}
