// What holds a drawing back besides its pace: the user's pause and steps, the
// newest dot's place (kept while dots are slow enough for the eye to follow),
// and the rest of a finished figure. The machine's turns (turns.cpp) ask it at
// every drawing turn; the seam's calls for it (machine/host.h) hand on to
// it from machine/host.cpp.
// - Paused, a drawing's poll does not return: the host gets idle turns until
//   the drawing resumes, a step is asked (one poll returns, so one dot is
//   drawn) or a press waits to be seen (New, Exit and every other click answer
//   as ever; a click that is neither lets the program draw its one dot).
//   A figure paused before it starts is held at its second dot: its first
//   comes before its first poll, and that poll, right after the delay that
//   shows the points, is the delay's (turns.cpp), not a drawing's.
// - While marked (a set pace of MarkedPaceMax dots/s or slower, or paused),
//   putpixel takes its clipped path, which keeps the place of the pixel last
//   written; at full pace the fast path is untouched.
// - At full pace the lit pixels are counted every RestCheckUs; when fewer
//   than one in RestGrowthShare was newly lit over the last RestQuietUs (the
//   eye sees no growth; scattered points keep lighting a rare pixel every few
//   hundred million dots long after) the figure rests: it is drawn at full pace for
//   RestBurstUs of every RestPeriodUs (1% of the time, so its rarest pixels
//   still come in, while a present a second is all the display does), until a
//   press, a key (MachineUserActive), a pace or pause change, or a new figure
//   (a delay: point selection, or the figure's start).
#pragma once
#include <cstdint>

#include "machine/host.h"

constexpr uint32_t MarkedPaceMax = 100;       // dots/s: at this pace and slower the newest dot is kept
constexpr uint64_t RestCheckUs = 250'000;     // the lit pixels counted this often at full pace (µs)
constexpr uint64_t RestQuietUs = 3'000'000;   // grown this little for this long: the figure rests (µs)
constexpr uint32_t RestGrowthShare = 10'000;  // at most one lit pixel in this many newly lit
constexpr int RestSamples = RestQuietUs / RestCheckUs + 1;
constexpr uint64_t RestBurstUs = 10'000;      // at rest, drawn this long (µs)
constexpr uint64_t RestPeriodUs = 1'000'000;  // every this long (µs)

struct HoldState {
  bool paused = false;
  unsigned steps = 0;  // steps asked and not yet drawn
  bool resting = false;
  uint64_t litCheckUs = 0;         // host clock: the lit pixels' next count (0: none counted yet)
  uint32_t lit[RestSamples] = {};  // lit pixels at the last counts, oldest first
  int counts = 0;                  // of them
  uint32_t presses = 0;            // the pointer's presses when the rest began
  uint64_t burstFromUs = 0;        // host clock: the rest's current burst began then
  PollAnswer answer;               // the last poll that took the slow path (MachineLastSlowAnswer)
};

// Whether putpixel should keep the newest dot's place now; updates the plot window.
void UpdateDotMarking();
// At a drawing turn: holds a paused drawing (host turns until it may go on)
// and answers the pace to draw at (0 full, or paused: the step or press is answered at once).
uint32_t DrawingTurnPace(uint32_t pace);
// At a full-pace drawing turn: 0 to draw on, or while resting between bursts
// the machine clock's time to wait until.
uint64_t RestingUntilUs();
// The drawing paused or resumed; a step of one dot (pausing a running drawing first).
void PauseDrawing(bool paused);
void StepDrawing();
// Where the newest dot was drawn (picture pixels), if one is kept.
bool NewestDot(int& x, int& y);
// A press, a key or a pace change: a resting figure wakes.
void WakeFromRest();
// A delay or an idle loop: no figure grows, and the newest dot is forgotten.
void DrawingStopped();
// Pixels of the framebuffer that are not colour 0.
uint32_t LitPixels();
