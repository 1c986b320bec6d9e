// When the host gets its turn, and what the program is doing then. The
// program polls the mouse as fast as the machine allows; the driver answers
// most polls inline (mousedriver/mouse_poll.h) and comes here once its
// countdown runs out. Here the machine decides:
// - an idle polling loop (a poll after a poll, nothing drawn between) gives
//   the host a turn at every poll, in which the host may wait for input: a
//   millisecond at first, then ever longer up to MaxIdleWaitUs, since input
//   ends the wait at once;
// - a drawing loop gives the host a turn after ever more polls, up to
//   MaxPollsPerTurn or MaxTurnSpanUs of the host's clock, and never waits at
//   full pace; at a set pace it waits until the batch drawn is due;
// - a delay gives the host turns until its deadline.
#pragma once
#include <cstdint>

#include "machine/host.h"
#include "machine/mousedriver/poll_answer.h"

constexpr unsigned MaxPollsPerTurn = 16384;  // a drawing's host turn every 45 to 70 µs on a desktop
constexpr uint64_t MaxTurnSpanUs = 200;      // and at most about this far apart on a slower one (µs)
constexpr uint64_t FirstIdleWaitUs = 1000, MaxIdleWaitUs = 250000;  // input ends a wait at once
constexpr unsigned PacedTurnsPerSecond = 240;                       // at a set pace, batches a second
// A paced drawing this far behind its pace (the host was held up) starts
// its count anew rather than catch up in a burst (µs).
constexpr uint64_t PaceCatchUpUs = 250000;
// A delay that ended late leaves the program's own time (ProgramTimeUs) at
// its deadline, behind the host's clock by the lateness, until the next
// poll that gives the host a turn (the poll after a delay always does):
// the tone changes after it are stamped with it and a delay that follows
// at once counts from it, so a beep and a tune's notes keep their lengths.
// The polls keep their spacing on the host's clock: a delay after a poll
// does not catch up, or a poll would come sooner and see a held button
// again. A delay this late (a stall) puts the program back on the host's
// clock instead (µs).
constexpr uint64_t DelayCatchUpUs = 250000;

struct TurnState {
  unsigned batch = 1;     // what the poll countdown last started from
  uint64_t polls = 0;     // polls served before the current batch
  unsigned toTurn = 1;    // polls left until the host's turn, from the batch's start
  unsigned interval = 1;  // polls between the host's turns
  bool drew = false;      // drawn on since the host's last turn (folded from SurfaceTouched)
  bool delayed = false;   // a delay ran since the host's last turn
  uint64_t idleWaitUs = FirstIdleWaitUs;
  uint64_t inputs = 0;        // host input reported so far (NoteInput)
  uint64_t soon = 0;          // PollSoon asked so far: a drawing's wait ends
  uint32_t pace = 0;          // dots a second; 0: full
  bool pacing = false;        // a paced drawing is being counted
  uint64_t paceFromUs = 0;    // its count started then (host clock)
  uint64_t paceDots = 0;      // polls drawn since
  uint64_t polledAtTurn = 0;  // polls served at the host's last turn
  uint64_t lastTurnUs = 0;    // host clock: the host's last turn
  uint64_t behindUs = 0;      // the program's own time runs this far behind the host's clock
};

// MousePollSlowPath(Registers&): the position poll's countdown ran out
// (declared with the answer, mousedriver/poll_answer.h).
// The next position poll comes here, not inline: input changed, or a delay or
// a watcher needs it.
void PollSoon();
// Every position poll served so far.
uint64_t PollsServed();
// The host reported input: an idle loop's waits start short again.
void NoteInput();
// The drawing's pace in dots a second (0: full), and a step of it (-1
// slower, +1 faster; answers the pace now in force).
uint32_t PaceNow();
uint32_t StepPace(int direction);
// delay(ms): host turns until the deadline, ms after the program's own time.
void MachineDelay(uint32_t milliseconds);
// The program's own time on the host's clock: NowUs less how late the last
// delay ended (DelayCatchUpUs). Never goes back.
uint64_t ProgramTimeUs();
// The host's turn, in which it may wait until `untilUs` (the machine's
// clock; 0 or a time passed: no wait).
void GiveTurn(Activity activity, uint64_t untilUs);
// Hands the drawing operations' SurfaceTouched on: the picture changed, and
// the host's next turn is a drawing's.
void FoldDrawn();
// Whether the program drew since the host's last turn; clears it.
bool TakeDrawn();
