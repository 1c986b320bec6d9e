// The drawing's pace, set by the user through the host: it slows the polls
// that follow drawing and nothing else. On the headless host's virtual clock
// the dots a second are exact, point selection's waits and the tones keep
// their timing, and a press on New is still seen at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "machine/host.h"
#include "machine/interrupts/intr.h"
#include "program/app/app_state.h"
#include "tests/support/scenario.h"
#include "tests/support/whole_machine.h"

namespace {

bool InStrip() { return MouseDriver.minX == 486 && MouseDriver.maxX == 638 && MouseDriver.maxY == 19; }

// Steps the pace down `slower` times at the run's first poll, as a host does
// when the user asks; answers the pace then in force through `pace`.
void SlowDownAtStart(HeadlessHost& h, int slower, uint32_t& pace, const std::function<void()>& then = {}) {
  h.onPoll = [&h, slower, &pace, then, done = false]() mutable {
    if (!done) {
      done = true;
      pace = MachinePace();
      for (int i = 0; i < slower; ++i) pace = MachinePaceStep(-1);
    }
    if (then) then();
  };
}

TEST(Pace, TheStepsRunFromFullDownToOneADotASecondAndBack) {
  HeadlessHost h;
  std::vector<uint32_t> seen;
  RunProgram(h, [&] {
    seen.push_back(MachinePace());
    for (int i = 0; i < 8; ++i) seen.push_back(MachinePaceStep(-1));
    for (int i = 0; i < 8; ++i) seen.push_back(MachinePaceStep(+1));
  });
  const std::vector<uint32_t> want = {0,  1'000'000, 100'000, 10'000, 1'000,   100,       10, 1, 1,
                                      10, 100,       1'000,   10'000, 100'000, 1'000'000, 0,  0};
  EXPECT_EQ(seen, want);
}

// Dots counted over two seconds of drawing, ten at 100 dots/s and slower.
TEST(Pace, TheDrawingHoldsItsPaceInDotsCounted) {
  const struct {
    int slower;
    uint32_t pace;
  } cases[] = {{0, 0}, {1, 1'000'000}, {2, 100'000}, {3, 10'000}, {4, 1'000}, {5, 100}, {6, 10}, {7, 1}};
  for (bool everyPoll : {true, false})
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << "pace " << c.pace
                                        << (everyPoll ? ", a turn every poll" : ", turns in batches"));
      HeadlessHost h;
      h.turnAtEveryPoll = everyPoll;
      const uint64_t from = TriangleToDrawing(h) + 200;
      const uint64_t spanMs = c.pace != 0 && c.pace <= 100 ? 10000 : 2000;
      uint32_t pace = 0;
      uint64_t seedAtFrom = 0, seedAtTo = 0;
      uint64_t stepsFrom = 0, stepsTo = 0;
      // The random source advances once per dot: count its steps by the polls served.
      SlowDownAtStart(h, c.slower, pace, [&] {
        if (stepsFrom == 0 && h.nowUs >= from * 1000) stepsFrom = MachinePollsServed(), seedAtFrom = h.nowUs;
        if (stepsTo == 0 && h.nowUs >= (from + spanMs) * 1000) stepsTo = MachinePollsServed(), seedAtTo = h.nowUs;
      });
      h.stopAfterMs = from + spanMs + 1100;  // a turn at 1 dot/s waits a second
      RunVelmor(h);
      ASSERT_TRUE(InStrip());
      EXPECT_EQ(pace, c.pace);
      ASSERT_GT(stepsTo, stepsFrom);
      const double seconds = static_cast<double>(seedAtTo - seedAtFrom) / 1e6;
      const double dots = static_cast<double>(stepsTo - stepsFrom);
      if (c.pace == 0) {
        EXPECT_NEAR(dots / seconds, 1e6 / h.pollCostUs, 1e6 / h.pollCostUs * 0.001);  // one poll's cost each
      } else {
        const double batch = everyPoll ? 1 : std::max(1.0, static_cast<double>(c.pace) / PacedTurnsPerSecond);
        EXPECT_NEAR(dots, c.pace * seconds, batch + 1);
      }
    }
}

std::vector<uint64_t> selectionPolls;
void RecordSelectionPoll(uint8_t, const Registers& r) {
  if (r.AX == 3 && MouseDriver.minX == 2) selectionPolls.push_back(static_cast<HeadlessHost&>(CurrentHost()).nowUs);
}

TEST(Pace, SelectionWaitsAndTonesKeepTheirTimingAtEveryPace) {
  for (int slower : {0, 4}) {
    SCOPED_TRACE(slower);
    HeadlessHost h;
    uint32_t pace = 0;
    SlowDownAtStart(h, slower, pace);
    const uint64_t drawing = TriangleToDrawing(h);
    TapNew(h, drawing + 500);  // a second selection, after drawing at that pace
    PlacePointAt(h, drawing + 900, 200, 200);
    h.stopAfterMs = drawing + 1500;
    selectionPolls.clear();
    RunProgram(h, [] {
      WatchInterrupts(RecordSelectionPoll);
      VelmorMain();
    });
    WatchInterrupts(nullptr);
    ASSERT_GE(selectionPolls.size(), 8u);
    // Polls 100 ms apart, 200 ms after a placed point (its 100 ms tone), in
    // both selections: the pace slows none of them.
    for (size_t i = 1; i < selectionPolls.size(); ++i) {
      const uint64_t gap = selectionPolls[i] - selectionPolls[i - 1];
      if (gap > 300000) continue;  // between the two selections
      EXPECT_TRUE(gap / 1000 == 100 || gap / 1000 == 200) << "gap " << gap << " µs after poll " << i;
    }
    for (size_t k = 0; k + 1 < h.tones.size(); k += 2) EXPECT_EQ(h.tones[k + 1].atUs - h.tones[k].atUs, 100000u);
  }
}

uint64_t firstHideAfterUs = 0, hideAt = 0;
void RecordFirstHide(uint8_t, const Registers& r) {
  const uint64_t now = static_cast<HeadlessHost&>(CurrentHost()).nowUs;
  if (r.AX == 2 && hideAt == 0 && now >= firstHideAfterUs) hideAt = now;
}

TEST(Pace, APressOnNewIsSeenWithin2msAtTheSlowestPace) {
  for (uint64_t offset : {0, 1, 2, 3}) {  // ms: a dot is due every millisecond
    SCOPED_TRACE(offset);
    HeadlessHost h;
    h.turnAtEveryPoll = false;
    uint32_t pace = 0;
    SlowDownAtStart(h, 4, pace);
    const uint64_t pressAt = TriangleToDrawing(h) + 1000 + offset;
    h.PressUs(pressAt * 1000 + 337, 499, 9, 1, 80000);
    h.stopAfterMs = pressAt + 300;
    firstHideAfterUs = pressAt * 1000;
    hideAt = 0;
    RunProgram(h, [] {
      WatchInterrupts(RecordFirstHide);  // the selection's first step hides the cursor
      VelmorMain();
    });
    WatchInterrupts(nullptr);
    EXPECT_EQ(pace, 1000u);
    ASSERT_NE(hideAt, 0u);
    EXPECT_LE(hideAt - (pressAt * 1000 + 337), 2000u);
  }
}

}  // namespace
