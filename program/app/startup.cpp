// The start-up order and the mouse presence check.
#include "machine/console/crt.h"
#include "machine/graphics/graph.h"
#include "program/app/app_procedures.h"
#include "program/app/app_state.h"
#include "program/app/velmor.h"
#include "program/mouse/mouse.h"
#include "program/screenkit/screenkit.h"

int16_t PointCount;
int16_t PointX[MaxPoints + 1];
int16_t PointY[MaxPoints + 1];
uint16_t ButtonState;
uint16_t MouseX;
uint16_t MouseY;

void CheckMouse() {
  if (MousePresent) return;
  WriteLn("This program requires a Microsoft Mouse or compatible.");
  Halt(0);
}

void VelmorMain() {
  // Closing the window leaves the way a click on Exit does.
  SetWindowCloseHandler(QuitProgram);
  // The modules initialise: the console, then the mouse services, which reset
  // the driver once. The graphics surface, the tune player and the screen kit
  // have nothing to do until they are used.
  InitCrt();
  InitMouse();

  CheckMouse();
  StartGraphics();
  RegisterFonts();
  TitleScreen("Velmor", "2.0", "CHAOS", "Go", false);
  DrawMainScreen();
  CommandLoop();
}
