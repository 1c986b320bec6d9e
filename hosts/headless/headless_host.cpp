// The headless backend's clock, scripted pointer, presenting, tone log and
// run harness.
#include "hosts/headless/headless_host.h"

#include <algorithm>

bool HeadlessHost::OpenWindow() {
  if (!windowOpens) return false;
  windowOpen = true;
  ++windowOpened;
  return true;
}

void HeadlessHost::CloseWindow() { windowOpen = false; }

void HeadlessHost::Advance(uint64_t us) {
  const uint64_t until = nowUs + us;
  // Each step lands at its own time, also inside a delay: a window closed
  // during a delay ends the program then.
  while (nextStep_ < pointer.size() && pointer[nextStep_].atUs <= until) {
    const PointerStep& s = pointer[nextStep_++];
    nowUs = std::max(nowUs, s.atUs);
    if (s.closeWindow) {
      if (windowOpen) MachineWindowClosed();
      continue;
    }
    MachinePointer(PointerEvent{nowUs, s.x, s.y, s.buttons, s.touch});
  }
  nowUs = until;
  if (nowUs > stopAfterMs * 1000) throw RunStopped{};
}

const uint8_t* HeadlessHost::PresentNow() {
  MachineTakePicture(presented.data());
  ++presents;
  lastPresentUs_ = nowUs;
  presentedOnce_ = true;
  return presented.data();
}

void HeadlessHost::PresentIfDue() {
  if (!windowOpen || (presentedOnce_ && nowUs - lastPresentUs_ < refreshUs)) return;
  if (MachinePictureChanged()) PresentNow();
}

void HeadlessHost::Turn(Activity activity, uint64_t untilUs) {
  if (recordTurns) turnsSeen.push_back({activity, nowUs});
  const uint64_t polled = MachinePollsServed() - polledAtTurn_;
  polledAtTurn_ = MachinePollsServed();
  if (activity == Activity::Delaying) {
    if (polled > 0) Advance(polled * pollCostUs);  // polls before the delay, when turns come in batches
    Advance(untilUs > nowUs ? untilUs - nowUs + delayLateUs : 0);
    PresentIfDue();
    if (onDelay) onDelay();
    return;
  }
  // A poll costs its time; a paced drawing's poll waits until its batch is
  // due, or until the pointer's next step, which ends the wait.
  polls += polled;
  uint64_t to = nowUs + polled * pollCostUs;
  if (activity == Activity::Drawing && untilUs > to) {
    to = untilUs;
    if (nextStep_ < pointer.size()) to = std::max(nowUs + polled * pollCostUs, std::min(to, pointer[nextStep_].atUs));
  }
  Advance(to - nowUs);
  PresentIfDue();
  if (onPoll) onPoll();
}

TimeOfDay HeadlessHost::Clock() {
  const uint64_t start =
      ((uint64_t{startTime.hours} * 60 + startTime.minutes) * 60 + startTime.seconds) * 100 + startTime.hundredths;
  const uint64_t t = (start + nowUs / 10000) % (24ull * 3600 * 100);  // hundredths of a second
  return TimeOfDay{static_cast<uint8_t>(t / 360000), static_cast<uint8_t>(t / 6000 % 60),
                   static_cast<uint8_t>(t / 100 % 60), static_cast<uint8_t>(t % 100)};
}

void HeadlessHost::Tone(uint16_t hertz, uint32_t period, uint64_t atUs) { tones.push_back({atUs, hertz, period}); }

RunResult RunProgram(HeadlessHost& host, const std::function<void()>& program) {
  std::stable_sort(host.pointer.begin(), host.pointer.end(),
                   [](const PointerStep& a, const PointerStep& b) { return a.atUs < b.atUs; });
  PowerOnMachine(host);
  RunResult result;
  try {
    program();
  } catch (const ProgramExit& e) {
    result.exited = true;
    result.status = e.status;
  } catch (const RunStopped&) {
  }
  return result;
}
