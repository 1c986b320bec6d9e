// The machine's state, defined together; the power-on (power_on.cpp) gives
// it its starting values.
#include "machine/state.h"

namespace machine {

// What the drawing loop writes at every dot and poll (SurfaceTouched,
// RandSeed, MousePoll) starts a cache line of its own (64 bytes), away from
// what other threads write: the linker had put SurfaceTouched beside the
// audio thread's atomics, and a full-pace figure drew at a third of its
// speed in some launches (bench/shipped.py).
SurfaceState Surface;
ColourNumber FrameBuffer[PicturePixels];
PlotWindow Plot;
alignas(64) bool SurfaceTouched = false;
ColourNumber NewestPlace[3] = {};
bool PictureDirty = true;
ImageSubstitutes Substitutes;
ConsoleModel Console;
extern "C" {
alignas(64) uint32_t RandSeed = 0;
}
InterruptWatcher InterruptMonitor = nullptr;
SegmentTable Segments;
MouseDriverState MouseDriver;
alignas(64) MousePollState MousePoll;
PointerState Pointer;
TurnState Turns;
HoldState Hold;
ClockState MachineClock;
SliceState Slices;
DoingState ProgramDoing;
Host* MachineHost = nullptr;
void (*WindowCloseHandler)() = nullptr;

}  // namespace machine
