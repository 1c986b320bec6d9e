// The machine's state and the one power-on that puts all of it into its
// starting state: surface closed with nothing registered, framebuffer black,
// console blank at the host's size, driver unpowered, seed 0, no monitor, no
// far-pointer segments, no substitutes, no close handler.
#include "machine/machine.h"

#include <cstring>

SurfaceState Surface;
ColourNumber FrameBuffer[PicturePixels];
PlotWindow Plot;
bool SurfaceTouched = false;
bool PictureDirty = true;
ImageSubstitutes Substitutes;
ConsoleModel Console;
uint32_t RandSeed = 0;
InterruptWatcher InterruptMonitor = nullptr;
SegmentTable Segments;
MouseDriverState MouseDriver;
MousePollState MousePoll;
PointerState Pointer;
TurnState Turns;
Host* MachineHost = nullptr;
void (*WindowCloseHandler)() = nullptr;

void PowerOnMachine(Host& host) {
  MachineHost = &host;
  WindowCloseHandler = nullptr;
  Surface = SurfaceState{};
  Plot = PlotWindow{};  // closed
  std::memset(FrameBuffer, 0, sizeof FrameBuffer);
  SurfaceTouched = false;
  PictureDirty = true;
  Substitutes = ImageSubstitutes{};
  InitConsole();  // the text screen as the process finds it: blank, grey on black
  RandSeed = 0;
  InterruptMonitor = nullptr;
  Segments = SegmentTable{};
  MouseDriverPowerOn();
  Pointer = PointerState{};
  Turns = TurnState{};
}
