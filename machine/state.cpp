// The machine's state, defined together; the power-on (power_on.cpp) gives
// it its starting values.
#include "machine/state.h"

namespace machine {

SurfaceState Surface;
ColourNumber FrameBuffer[PicturePixels];
PlotWindow Plot;
bool SurfaceTouched = false;
ColourNumber NewestPlace[3] = {};
bool PictureDirty = true;
ImageSubstitutes Substitutes;
ConsoleModel Console;
extern "C" {
uint32_t RandSeed = 0;
}
InterruptWatcher InterruptMonitor = nullptr;
SegmentTable Segments;
MouseDriverState MouseDriver;
MousePollState MousePoll;
PointerState Pointer;
TurnState Turns;
HoldState Hold;
ClockState MachineClock;
SliceState Slices;
DoingState ProgramDoing;
Host* MachineHost = nullptr;
void (*WindowCloseHandler)() = nullptr;

}  // namespace machine
