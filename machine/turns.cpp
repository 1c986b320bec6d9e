// The host's turns: from the mouse poll's slow path and through delays, the
// activity the host is told, and the drawing's pace. The turns tell the press
// model (mousedriver/pointer_input.h) when a poll starts and is answered; the
// press model tells the turns nothing.
#include "machine/turns.h"

#include <algorithm>

#include "machine/clock.h"
#include "machine/doing.h"
#include "machine/drawing_hold.h"
#include "machine/mousedriver/pointer_input.h"
#include "machine/slices.h"
#include "machine/state.h"

using namespace machine;

namespace {

constexpr uint32_t PaceSteps[] = {0, 1'000'000, 100'000, 10'000, 1'000, 100, 10, 1};  // full first, then slower
constexpr int PaceStepCount = sizeof PaceSteps / sizeof PaceSteps[0];

// The polls the current batch has served so far.
unsigned ServedInBatch() { return Turns.batch - MousePoll.countdown; }

void StartBatch(unsigned polls) {
  Turns.batch = polls;
  MousePoll.countdown = polls;
}

// At a set pace, the drawn polls are due at paceFromUs + dots / pace: the
// host waits until then, or until input comes.
uint64_t PacedUntil(uint64_t drawn, uint32_t pace) {
  TurnState& t = Turns;
  const uint64_t now = ClockNowUs();
  if (!t.pacing) {
    t.pacing = true;
    t.paceFromUs = now;
    t.paceDots = 0;
  }
  t.paceDots += drawn;
  uint64_t due = t.paceFromUs + t.paceDots * 1'000'000 / pace;
  if (due + PaceCatchUpUs < now) {
    t.paceFromUs = now;
    t.paceDots = 0;
    due = now;
  }
  return due;
}

}  // namespace

// The host's turn, in which it may wait until `untilUs` (the machine's
// clock; 0 or a time passed: no wait). A wait puts the machine's clock back
// on the host's; a turn that does not wait ends the run's slice, where the
// host yields at each refresh and the slice is over. A drawing's wait that
// the host ends at the display's refresh (slices.h) before its time goes on
// until then, unless input came or the pace, the pause or a step changed
// meanwhile (PollSoon): a batch due after the refresh (under 60 dots/s, a
// resting figure's next burst) is drawn when it is due, not a refresh early.
void GiveTurn(Activity activity, uint64_t untilUs) {
  Host& host = CurrentHost();
  const bool waits = untilUs > ClockNowUs();
  if (!waits && SliceOver()) {
    YieldSlice();
    return;
  }
  if (!waits) {
    host.Turn(activity, untilUs);
    return;
  }
  const uint64_t dueUs = ClockToHostUs(untilUs);
  const uint64_t inputs = Turns.inputs, soon = Turns.soon;
  do {
    const uint64_t hostUntilUs = activity == Activity::Drawing ? PacedWaitUs(dueUs) : dueUs;
    ClockCatchUp();
    const uint64_t fromUs = host.NowUs();
    host.Turn(activity, hostUntilUs);
    SliceAfterWait(fromUs);
  } while (activity == Activity::Drawing && host.NowUs() < dueUs && Turns.inputs == inputs && Turns.soon == soon);
}

namespace {

void TakeTurn() {
  TurnState& t = Turns;
  const uint64_t polled = t.polls - t.polledAtTurn;
  t.polledAtTurn = t.polls;
  const bool drew = TakeDrawn();
  const bool delayed = t.delayed;
  t.delayed = false;
  t.behindUs = 0;  // a poll: the program's time is the host's again
  if (delayed) {
    // The delay has just taken the input and presented: this poll keeps the
    // program's own pace (point selection's), and is neither an idle loop's
    // nor a drawing's.
    t.pacing = false;
    t.interval = 1;
    t.lastTurnUs = ClockNowUs();
    DoingAtTurn(Activity::Polling, false);
    GiveTurn(Activity::Polling, 0);
  } else if (drew) {
    DoingAtTurn(Activity::Drawing, false);
    const uint32_t pace = DrawingTurnPace(t.pace);  // holds a paused drawing
    const bool paced = pace != 0;
    if (!paced) t.pacing = false;
    if (CurrentHost().TurnAtEveryPoll() || Hold.paused) {
      t.interval = 1;
    } else if (paced) {
      t.interval = std::clamp<unsigned>(pace / PacedTurnsPerSecond, 1, MaxPollsPerTurn);
    } else {
      // Ever more polls a turn, as long as a turn's polls take less than
      // MaxTurnSpanUs on the host's clock; on a slow machine or build, fewer.
      const uint64_t now = ClockNowUs();
      const uint64_t span = now - t.lastTurnUs;
      t.lastTurnUs = now;
      if (span > MaxTurnSpanUs)
        t.interval = std::max(t.interval / 2, 1u);
      else if (span < MaxTurnSpanUs / 2)
        t.interval = std::min(t.interval * 2, MaxPollsPerTurn);
    }
    const uint64_t untilUs = paced ? PacedUntil(polled, pace) : Hold.paused ? 0 : RestingUntilUs();
    GiveTurn(Activity::Drawing, untilUs);
    if (!paced && untilUs != 0) t.lastTurnUs = ClockNowUs();  // a rest's wait is no turn's span
  } else {
    DrawingStopped();
    t.pacing = false;
    t.interval = 1;
    t.lastTurnUs = ClockNowUs();
    const uint64_t inputs = t.inputs;
    DoingAtTurn(Activity::Polling, true);
    GiveTurn(Activity::Polling, ClockNowUs() + t.idleWaitUs);
    t.idleWaitUs = t.inputs != inputs ? FirstIdleWaitUs : std::min(t.idleWaitUs * 2, MaxIdleWaitUs);
  }
  t.toTurn = t.interval;
}

// One of a delay's turns. The host waits until its clock reaches the
// deadline (the machine's clock: after a delay that ended late, the host's
// clock is ahead, and this one ends on its own deadline); a host that yields
// at each refresh gets no turn once its clock is there, unless the slice is
// over.
void DelayTurn(uint64_t deadline) {
  Host& host = CurrentHost();
  if (host.YieldsAtRefresh() && host.NowUs() >= deadline) {
    if (SliceOver()) YieldSlice();
  } else {
    const uint64_t fromUs = host.NowUs();
    host.Turn(Activity::Delaying, deadline);
    SliceAfterWait(fromUs);
  }
  ClockDelayEnded(deadline);
}

}  // namespace

void FoldDrawn() {
  if (!SurfaceTouched) return;
  SurfaceTouched = false;
  PictureDirty = true;
  Turns.drew = true;
}

bool TakeDrawn() {
  FoldDrawn();
  const bool drew = Turns.drew;
  Turns.drew = false;
  return drew;
}

void PollSoon() {
  ++Turns.soon;
  const unsigned served = ServedInBatch();
  Turns.polls += served;
  Turns.toTurn = Turns.toTurn > served ? Turns.toTurn - served : 1;
  StartBatch(1);
}

uint64_t PollsServed() { return Turns.polls + ServedInBatch(); }

void MousePollSlowPath(Registers& r) {
  if (InterruptMonitor != nullptr) InterruptMonitor(0x33, r);
  TurnState& t = Turns;
  const unsigned served = t.batch;  // the countdown ran out
  t.polls += served;
  StartBatch(0);  // nothing served yet: a PollSoon during the turn counts from here
  PointerPollStarts();
  if (served >= t.toTurn)
    TakeTurn();
  else
    t.toTurn -= served;
  PointerPollAnswered();
  Hold.answer = {PollsServed(), MousePoll.buttons, MousePoll.x, MousePoll.y};  // for the hosts' points
  // A watcher sees every poll; a press waiting to be seen comes back at the next.
  StartBatch(InterruptMonitor != nullptr || PointerPressKept() ? 1 : t.toTurn);
}

void MachineDelay(uint32_t milliseconds) {
  FoldDrawn();
  Turns.delayed = true;
  PollSoon();
  Turns.toTurn = 1;  // the poll after the delay is the host's turn, however far a drawing had counted
  DrawingStopped();
  const uint64_t deadline = ProgramTimeUs() + uint64_t{milliseconds} * 1000;
  DoingAtTurn(Activity::Delaying, false);
  do DelayTurn(deadline);
  while (ClockNowUs() < deadline);
  const uint64_t late = ClockNowUs() - deadline;
  Turns.behindUs = late <= DelayCatchUpUs ? late : 0;
}

uint64_t ProgramTimeUs() {
  const uint64_t now = ClockNowUs();
  return now > Turns.behindUs ? now - Turns.behindUs : 0;
}

void NoteInput() { ++Turns.inputs; }

uint32_t PaceNow() { return Turns.pace; }

uint32_t StepPace(int direction) {
  int i = 0;
  while (i < PaceStepCount && PaceSteps[i] != Turns.pace) ++i;
  if (i == PaceStepCount) i = 0;
  i = std::clamp(i - direction, 0, PaceStepCount - 1);  // slower is further down the list
  Turns.pace = PaceSteps[i];
  Turns.pacing = false;
  MachineUserActive();  // a resting figure wakes
  UpdateDotMarking();
  PollSoon();  // the next poll's turn takes the new pace
  return Turns.pace;
}
