// The drawing's pause, its steps, the newest dot's place and a finished
// figure's rest (machine/drawing_hold.h).
#include "machine/drawing_hold.h"

#include <algorithm>
#include <cstring>

#include "machine/clock.h"
#include "machine/graphics/surface.h"
#include "machine/mousedriver/pointer_input.h"
#include "machine/state.h"
#include "machine/turns.h"

using namespace machine;

namespace {

void EndRest() {
  Hold.resting = false;
  Hold.litCheckUs = 0;  // the quiet is counted anew
}

// Counts the lit pixels at full pace; answers whether the figure rests now.
bool RestsNow() {
  HoldState& h = Hold;
  if (h.resting) {
    if (Pointer.presses == h.presses) return true;
    EndRest();  // a press: the figure wakes
  }
  const uint64_t now = ClockNowUs();
  if (h.litCheckUs != 0 && now < h.litCheckUs) return false;
  if (h.litCheckUs == 0) h.counts = 0;
  if (h.counts == RestSamples) {
    std::copy(h.lit + 1, h.lit + RestSamples, h.lit);
    --h.counts;
  }
  const uint32_t lit = LitPixels();
  h.lit[h.counts++] = lit;
  if (h.counts == RestSamples && lit >= h.lit[0] && uint64_t{lit - h.lit[0]} * RestGrowthShare <= lit) {
    h.resting = true;
    h.presses = Pointer.presses;
  }
  h.litCheckUs = now + RestCheckUs;
  return h.resting;
}

// A paused drawing's poll: idle turns, ever longer as in an idle loop, until
// it may go on. Answers at once for a step (taken) or a press to be seen.
void HoldWhilePaused() {
  uint64_t waitUs = FirstIdleWaitUs;
  while (Hold.paused && Hold.steps == 0 && !PointerPressKept()) {
    const uint64_t inputs = Turns.inputs;
    GiveTurn(Activity::Drawing, ClockNowUs() + waitUs);
    waitUs = Turns.inputs != inputs ? FirstIdleWaitUs : std::min(waitUs * 2, MaxIdleWaitUs);
  }
  if (Hold.paused && Hold.steps != 0 && !PointerPressKept()) --Hold.steps;
}

}  // namespace

uint32_t LitPixels() {
  uint32_t lit = 0;
  for (const ColourNumber c : FrameBuffer) lit += c != 0;
  return lit;
}

void UpdateDotMarking() {
  const bool marking = Hold.paused || (Turns.pace != 0 && Turns.pace <= MarkedPaceMax);
  if (marking == Plot.marking) return;
  Plot.marking = marking;
  ViewportChanged();  // putpixel's path follows
}

uint32_t DrawingTurnPace(uint32_t pace) {
  if (!Hold.paused) return pace;
  HoldWhilePaused();
  Turns.pacing = false;  // the pace counts anew from the resumed drawing
  return 0;
}

uint64_t RestingUntilUs() {
  const bool wasResting = Hold.resting;
  if (!RestsNow()) return 0;
  const uint64_t now = ClockNowUs();
  if (!wasResting) Hold.burstFromUs = now - RestBurstUs;  // the rest starts with a wait
  if (now < Hold.burstFromUs + RestBurstUs) return 0;
  const uint64_t next = Hold.burstFromUs + RestPeriodUs;
  if (now < next) return next;
  Hold.burstFromUs = now;
  return 0;
}

void DrawingStopped() {
  std::memset(NewestPlace, 0, sizeof NewestPlace);
  if (Hold.resting || Hold.litCheckUs != 0) EndRest();
}

void PauseDrawing(bool paused) {
  Hold.paused = paused;
  Hold.steps = 0;
  EndRest();
  UpdateDotMarking();
  PollSoon();  // the next poll's turn holds the drawing, or lets it go
}

void StepDrawing() {
  if (!Hold.paused) PauseDrawing(true);
  ++Hold.steps;
  PollSoon();  // a paused drawing's wait ends for it
}

bool NewestDot(int& x, int& y) {
  if (!Plot.marking || (NewestPlace[2] & 0x80) == 0) return false;
  const unsigned at =
      unsigned{NewestPlace[0]} | unsigned{NewestPlace[1]} << 8 | (unsigned{NewestPlace[2]} & 0x7F) << 16;
  x = static_cast<int>(at % PictureWidth);
  y = static_cast<int>(at / PictureWidth);
  return true;
}

void WakeFromRest() {
  if (!Hold.resting) return;
  EndRest();
  PollSoon();  // the rest's wait ends
}
