// The host's turns: from the mouse poll's slow path and through delays, the
// activity the host is told, and the drawing's pace.
#include "machine/turns.h"

#include <algorithm>

#include "machine/drawing_hold.h"
#include "machine/mousedriver/pointer_input.h"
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
uint64_t PacedUntil(Host& host, uint64_t drawn, uint32_t pace) {
  TurnState& t = Turns;
  const uint64_t now = host.NowUs();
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

void TakeTurn() {
  TurnState& t = Turns;
  Host& host = CurrentHost();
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
    t.lastTurnUs = host.NowUs();
    host.Turn(Activity::Polling, 0);
  } else if (drew) {
    const uint32_t pace = DrawingTurnPace(host, t.pace);  // holds a paused drawing
    const bool paced = pace != 0;
    if (!paced) t.pacing = false;
    if (host.TurnAtEveryPoll() || MachinePaused()) {
      t.interval = 1;
    } else if (paced) {
      t.interval = std::clamp<unsigned>(pace / PacedTurnsPerSecond, 1, MaxPollsPerTurn);
    } else {
      // Ever more polls a turn, as long as a turn's polls take less than
      // MaxTurnSpanUs on the host's clock; on a slow machine or build, fewer.
      const uint64_t now = host.NowUs();
      const uint64_t span = now - t.lastTurnUs;
      t.lastTurnUs = now;
      if (span > MaxTurnSpanUs)
        t.interval = std::max(t.interval / 2, 1u);
      else if (span < MaxTurnSpanUs / 2)
        t.interval = std::min(t.interval * 2, MaxPollsPerTurn);
    }
    const uint64_t untilUs = paced ? PacedUntil(host, polled, pace) : MachinePaused() ? 0 : RestingUntilUs(host);
    host.Turn(Activity::Drawing, untilUs);
    if (!paced && untilUs != 0) t.lastTurnUs = host.NowUs();  // a rest's wait is no turn's span
  } else {
    DrawingStopped();
    t.pacing = false;
    t.interval = 1;
    t.lastTurnUs = host.NowUs();
    const uint64_t inputs = t.inputs;
    host.Turn(Activity::Polling, host.NowUs() + t.idleWaitUs);
    t.idleWaitUs = t.inputs != inputs ? FirstIdleWaitUs : std::min(t.idleWaitUs * 2, MaxIdleWaitUs);
  }
  t.toTurn = t.interval;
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
  StartBatch(InterruptMonitor != nullptr || Pointer.pending != 0 ? 1 : t.toTurn);
}

void MachineDelay(uint32_t milliseconds) {
  Host& host = CurrentHost();
  FoldDrawn();
  Turns.delayed = true;
  PollSoon();
  Turns.toTurn = 1;  // the poll after the delay is the host's turn, however far a drawing had counted
  DrawingStopped();
  const uint64_t deadline = ProgramTimeUs() + uint64_t{milliseconds} * 1000;
  do host.Turn(Activity::Delaying, deadline);
  while (host.NowUs() < deadline);
  const uint64_t late = host.NowUs() - deadline;
  Turns.behindUs = late <= DelayCatchUpUs ? late : 0;
}

uint64_t ProgramTimeUs() {
  const uint64_t now = CurrentHost().NowUs();
  return now > Turns.behindUs ? now - Turns.behindUs : 0;
}

uint32_t MachinePace() { return Turns.pace; }

uint32_t MachinePaceStep(int direction) {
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
