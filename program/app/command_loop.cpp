// The ready state, the endless cycle of selection and drawing, and the way out.
#include "machine/console/crt.h"
#include "machine/graphics/graph.h"
#include "program/app/app_procedures.h"
#include "program/app/app_state.h"
#include "program/mouse/cursor_shapes.h"
#include "program/mouse/mouse.h"
#include "program/screenkit/screenkit.h"

void EnterButtonStrip() {
  SetMouseWindow(StripLeft, StripTop, StripRight, StripBottom);
  SetMousePos(StripStartX, StripStartY);
  SetMouseShape(ArrowCursor);
}

void CommandLoop() {
  ShowMessage(2);
  EnterButtonStrip();
  ShowMouse();
  for (;;) {
    ButtonState = GetMouse(MouseX, MouseY);
    if (ButtonState != 1) continue;
    if (MouseX >= ExitButtonMinX) QuitProgram();
    if (MouseX <= NewButtonMaxX) break;
  }
  // After the first New the program alternates without end; Exit leaves from
  // inside the drawing.
  for (;;) {
    SelectPoints();
    DrawChaos();
  }
}

void QuitProgram() {
  closegraph();
  ClosingNotice();
  Halt(0);
}
