// The emulated machine's whole state, declared here once: every subsystem's
// variables, one instance each, alive for the whole run, in namespace machine
// (machine::Surface, machine::MousePoll, machine::RandSeed). They are defined
// together in state.cpp and put into their starting state by the power-on
// (power_on.cpp). Each subsystem's header declares its types and operations:
// graphics/ (the surface, its text and fonts, the display driver image),
// console/ (the text console and the run-time services), interrupts/ (the
// software interrupt), mousedriver/ (the driver behind interrupt 33h and the
// pointer's presses), turns.h (the host's turns and the pace), clock.h (the
// machine's clock), slices.h (the run's slices), doing.h (what the program
// is doing, as the host is told). Hosts reach
// the machine only through machine/host.h; the program only through graph.h,
// crt.h and intr.h, whose inline fast paths see only the three small headers
// of the state they need (graphics/plot_state.h, console/random_seed.h,
// mousedriver/poll_answer.h), which this one includes.
#pragma once
#include <cstdint>
#include <span>

#include "machine/clock.h"
#include "machine/console/console.h"
#include "machine/console/random_seed.h"
#include "machine/doing.h"
#include "machine/drawing_hold.h"
#include "machine/graphics/plot_state.h"
#include "machine/graphics/surface_state.h"
#include "machine/interrupts/registers.h"
#include "machine/mousedriver/driver_state.h"
#include "machine/mousedriver/pointer_input.h"
#include "machine/mousedriver/poll_answer.h"
#include "machine/picture.h"
#include "machine/slices.h"
#include "machine/turns.h"

class Host;

// Tests: images handed out in place of the compiled ones, until the next power-on.
struct ImageSubstitutes {
  std::span<const uint8_t> driver;  // used when its data() is set
  bool font[5] = {};                // stroked fonts 1..4
  std::span<const uint8_t> fontImage[5];
};
struct SegmentTable {  // far pointers' segments, registered on first use
  static constexpr int MaxSegments = 16;
  const unsigned char* base[MaxSegments + 1] = {};  // segment 0 is never used
  int count = 0;
};
namespace machine {

// ---- graphics surface ----
extern SurfaceState Surface;
// FrameBuffer, Plot, SurfaceTouched, NewestPlace: plot_state.h
extern bool PictureDirty;  // the visible picture (drawing or cursor) changed since the host last took it
extern ImageSubstitutes Substitutes;

// ---- console and run-time ----
extern ConsoleModel Console;
// RandSeed: random_seed.h

// ---- software interrupt and mouse driver ----
extern InterruptWatcher InterruptMonitor;
extern SegmentTable Segments;
extern MouseDriverState MouseDriver;
// MousePoll: poll_answer.h
extern PointerState Pointer;

// ---- the host's turns and the drawing's pace ----
extern TurnState Turns;
extern HoldState Hold;  // pause, steps and rest

// ---- the machine's clock, and the run's slices on a host that yields at each refresh ----
extern ClockState MachineClock;
extern SliceState Slices;

// ---- what the program is doing, as the host is told ----
extern DoingState ProgramDoing;

// ---- the host behind the seam ----
extern Host* MachineHost;
extern void (*WindowCloseHandler)();

}  // namespace machine

inline Host& CurrentHost() { return *machine::MachineHost; }

// Every part of the machine into its starting state, with `host` behind it
// (power_on.cpp; the seam's PowerOnMachine).
void PowerOnParts(Host& host);
