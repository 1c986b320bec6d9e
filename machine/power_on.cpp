// The power-on's work (the seam's PowerOnMachine, machine/host.cpp): the
// whole machine into its starting state:
// surface closed with nothing registered, framebuffer black, console blank at
// the host's size, driver unpowered, no press waiting, seed 0, full pace, no
// monitor, no far-pointer segments, no substitutes, no close handler.
#include <cstring>

#include "machine/host.h"
#include "machine/mousedriver/mouse_driver.h"
#include "machine/state.h"

using namespace machine;

void PowerOnParts(Host& host) {
  MachineHost = &host;
  WindowCloseHandler = nullptr;
  Surface = SurfaceState{};
  Plot = PlotWindow{};  // closed
  std::memset(FrameBuffer, 0, sizeof FrameBuffer);
  SurfaceTouched = false;
  std::memset(NewestPlace, 0, sizeof NewestPlace);
  PictureDirty = true;
  Substitutes = ImageSubstitutes{};
  InitConsole();  // the text screen as the process finds it: blank, grey on black
  RandSeed = 0;
  InterruptMonitor = nullptr;
  Segments = SegmentTable{};
  MouseDriverPowerOn();
  Pointer = PointerState{};
  Turns = TurnState{};
  Hold = HoldState{};
  MachineClock = ClockState{};
  Slices = SliceState{};
  ProgramDoing = DoingState{};
}
