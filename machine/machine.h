// The emulated machine's whole state, declared together, and its power-on.
// Each subsystem's types and operations are in its own folder: graphics/ (the
// surface, its text and fonts, the display driver image), console/ (the text
// console and the run-time services), interrupts/ (the software interrupt),
// mousedriver/ (the driver behind interrupt 33h). Hosts reach the machine only
// through machine/host.h; the program only through graph.h, crt.h and intr.h.
#pragma once
#include <cstdint>
#include <span>

#include "machine/console/console.h"
#include "machine/console/random_source.h"
#include "machine/graphics/putpixel.h"
#include "machine/graphics/surface_state.h"
#include "machine/host.h"
#include "machine/interrupts/intr.h"
#include "machine/mousedriver/mouse_driver.h"
#include "machine/mousedriver/pointer_input.h"
#include "machine/turns.h"

// ---- graphics surface ----
extern SurfaceState Surface;
// FrameBuffer, SurfaceTouched (set by every drawing operation) and Plot
// (putpixel's clip test): graphics/putpixel.h. The host's turns (turns.cpp)
// and the seam (host.cpp) fold SurfaceTouched into the flag below.
extern bool PictureDirty;  // drawn on since the host last took the visible picture

// Tests: images handed out in place of the compiled ones, until the next power-on.
struct ImageSubstitutes {
  std::span<const uint8_t> driver;  // used when its data() is set
  bool font[5] = {};                // stroked fonts 1..4
  std::span<const uint8_t> fontImage[5];
};
extern ImageSubstitutes Substitutes;

// ---- console and run-time ----
extern ConsoleModel Console;
// RandSeed, the random source's seed: console/random_source.h.

// ---- software interrupt and mouse driver ----
extern InterruptWatcher InterruptMonitor;
struct SegmentTable {  // far pointers' segments, registered on first use
  static constexpr int MaxSegments = 16;
  const unsigned char* base[MaxSegments + 1] = {};  // segment 0 is never used
  int count = 0;
};
extern SegmentTable Segments;
extern MouseDriverState MouseDriver;
extern MousePollState MousePoll;
extern PointerState Pointer;

// ---- the host's turns and the drawing's pace ----
extern TurnState Turns;

// ---- the host behind the seam ----
extern Host* MachineHost;
extern void (*WindowCloseHandler)();
inline Host& CurrentHost() { return *MachineHost; }
