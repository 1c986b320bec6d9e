// The timing the machine keeps for a host from what the host states: the
// slices of a host that yields at each display refresh (machine/slices.h)
// and the machine's clock for a host whose delays end late
// (machine/clock.h), on the headless host's virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "machine/slices.h"
#include "program/mouse/mouse.h"
#include "tests/support/open_surface.h"
#include "tests/support/whole_machine.h"

namespace {

// A display refresh every intervalUs of virtual time; the host's thread is
// given back at each. A yield waits for the next refresh, and returns
// lateUs after it (a refresh interval or more: a refresh missed).
class RefreshHost : public HeadlessHost {
 public:
  uint64_t intervalUs = 16667;
  std::vector<uint64_t> lateUs;  // by yield, in order; 0 after the list
  struct Yield {
    uint64_t atUs;       // the host's clock when the yield began
    uint64_t refreshUs;  // the refresh it waited for
  };
  std::vector<Yield> yields;

  bool YieldsAtRefresh() const override { return true; }
  Refresh LastRefresh() override { return {intervalUs, refreshKnown_, refreshAtUs_}; }
  int drawingWaits = 0;  // a paced drawing's waits
  int refreshWakes = 0;  // of them, those a refresh ended (its present)
  void Turn(Activity activity, uint64_t untilUs) override {
    if (activity == Activity::Drawing && untilUs > nowUs) {
      ++drawingWaits;
      // The picture changed (a drawing's batch): the refresh presents it and ends the wait.
      const uint64_t refresh = (nowUs / intervalUs + 1) * intervalUs;
      if (refresh < untilUs) {
        HeadlessHost::Turn(activity, refresh);
        refreshAtUs_ = refresh;
        refreshKnown_ = true;
        ++refreshWakes;
        return;
      }
    }
    if (activity != Activity::Yielding) return HeadlessHost::Turn(activity, untilUs);
    HeadlessHost::Turn(Activity::Drawing, 0);  // the polls since the last turn take their time
    const uint64_t refresh = (nowUs / intervalUs + 1) * intervalUs;
    yields.push_back({nowUs, refresh});
    const size_t i = yields.size() - 1;
    refreshAtUs_ = refresh;
    refreshKnown_ = true;
    nowUs = refresh + (i < lateUs.size() ? lateUs[i] : 0);
  }

 private:
  bool refreshKnown_ = false;
  uint64_t refreshAtUs_ = 0;
};

// A figure's loop: a dot, a poll, without end; at full pace or `slower`
// steps slower.
[[noreturn]] void Draw(int slower) {
  InitCrt();
  InitMouse();
  StartGraphics();
  for (int i = 0; i < slower; ++i) MachinePaceStep(-1);
  for (;;) {
    putpixel(10, 10, 1);
    uint16_t x, y;
    GetMouse(x, y);
  }
}

[[noreturn]] void DrawAtFullPace() { Draw(0); }

// How long before its refresh each yield came (µs).
std::vector<int64_t> Margins(const RefreshHost& h) {
  std::vector<int64_t> m;
  for (const auto& y : h.yields) m.push_back(static_cast<int64_t>(y.refreshUs) - static_cast<int64_t>(y.atUs));
  return m;
}

// The margin the slice ending at yield i was made with: each slice is made
// when the yield before it ends, before that yield's margin step; the first
// two with the starting margin.
int64_t MarginOfSlice(size_t i) {
  const int64_t steps = i >= 2 ? static_cast<int64_t>(i) - 2 : 0;
  return std::max<int64_t>(StartMarginUs - MarginShrinkUs * steps, MinMarginUs);
}

// The host gets a turn at every poll, so a slice's end is seen within a
// poll's cost, and the yield's turn costs a poll more.
constexpr int64_t SeenWithinUs = 2;

}  // namespace

TEST(Slices, AFullPaceDrawingYieldsOnceARefreshItsMarginShrinkingToTheLeast) {
  RefreshHost h;
  h.stopAfterMs = 600;
  RunProgram(h, DrawAtFullPace);
  ASSERT_GT(h.yields.size(), 30u);
  for (size_t i = 1; i < h.yields.size(); ++i)
    EXPECT_EQ(h.yields[i].refreshUs, h.yields[i - 1].refreshUs + h.intervalUs) << "yield " << i;
  const std::vector<int64_t> m = Margins(h);
  // After the first (the drawing's start), each slice ends its margin
  // before the refresh; the margin shrinks a step a slice while no refresh
  // is missed, and stops at the least.
  for (size_t i = 1; i < m.size(); ++i) EXPECT_NEAR(m[i], MarginOfSlice(i), SeenWithinUs) << "yield " << i;
  EXPECT_EQ(MarginOfSlice(m.size() - 1), MinMarginUs);
}

TEST(Slices, AMissedRefreshWidensTheMargin) {
  RefreshHost h;
  h.lateUs = {0, 0, 0, 0, 0, 16667};  // the sixth yield returns a refresh late
  h.stopAfterMs = 300;
  RunProgram(h, DrawAtFullPace);
  ASSERT_GT(h.yields.size(), 9u);
  const std::vector<int64_t> m = Margins(h);
  // The late yield ends a refresh after the one it waited for: the slice
  // after it runs the least slice, and the yield's step grows the margin
  // (four shrinking steps before it), which the slice after that ends by.
  EXPECT_NEAR(m[6], static_cast<int64_t>(h.intervalUs) - static_cast<int64_t>(MinSliceUs), SeenWithinUs);
  EXPECT_NEAR(m[7], StartMarginUs - 4 * MarginShrinkUs + MarginGrowUs, SeenWithinUs);
  EXPECT_NEAR(m[8], StartMarginUs - 4 * MarginShrinkUs + MarginGrowUs - MarginShrinkUs, SeenWithinUs);
}

TEST(Slices, APacedDrawingWakesTheHostOnceARefreshAndKeepsItsPace) {
  // 1 000 dots a second: a batch every 4 ms, a refresh every 16.7 ms.
  RefreshHost h;
  h.stopAfterMs = 2000;
  uint64_t polls = 0;
  h.onPoll = [&] { polls = MachinePollsServed(); };
  RunProgram(h, [] { Draw(4); });
  ASSERT_EQ(MachinePace(), 1000u);
  // The pace holds to within the batches due since the last refresh the run saw.
  EXPECT_NEAR(static_cast<double>(polls), 2000.0,
              1000.0 * static_cast<double>(h.intervalUs) / 1e6 + 1000.0 / PacedTurnsPerSecond + 2);
  // The host waits once a refresh, and each wait ends at it: about 120 in
  // 2 s, not a wait a batch (480).
  const int refreshes = 2000000 / static_cast<int>(h.intervalUs);
  EXPECT_NEAR(h.drawingWaits, refreshes, 2);
  EXPECT_NEAR(h.refreshWakes, refreshes, 2);
  EXPECT_TRUE(h.yields.empty());  // a paced drawing waits: it never runs a slice out
}

TEST(Slices, APaceSlowerThanTheRefreshDrawsEachBatchWhenItIsDueNotARefreshEarly) {
  // 10 dots a second: a batch of one dot every 100 ms, six refreshes apart;
  // each refresh ends the host's wait, and the machine waits on.
  RefreshHost h;
  h.stopAfterMs = 3000;
  uint64_t polls = 0;
  h.onPoll = [&] { polls = MachinePollsServed(); };
  RunProgram(h, [] { Draw(6); });
  ASSERT_EQ(MachinePace(), 10u);
  EXPECT_NEAR(static_cast<double>(polls), 30.0, 2);  // not one a refresh (180)
  EXPECT_GT(h.refreshWakes, 150);                    // the host still presents at each refresh
}

TEST(Slices, AHostThatDoesNotYieldGetsNoYield) {
  HeadlessHost h;
  h.turnAtEveryPoll = false;
  h.recordTurns = true;
  h.stopAfterMs = 100;
  RunProgram(h, DrawAtFullPace);
  ASSERT_FALSE(h.turnsSeen.empty());
  for (const auto& t : h.turnsSeen) EXPECT_NE(t.activity, Activity::Yielding);
}

namespace {

// A host whose delays end `lateUs` after their deadline.
class LateDelayHost : public HeadlessHost {
 public:
  uint64_t lateUs = 0;
  uint64_t DelayLateKeptUs() const override { return 20000; }
  void Turn(Activity activity, uint64_t untilUs) override {
    HeadlessHost::Turn(activity, untilUs);
    if (activity == Activity::Delaying) nowUs += lateUs;
  }
};

struct Reading {
  uint64_t machineUs, hostUs;
};

}  // namespace

TEST(MachineClock, DelaysChainOnTheirDeadlinesWhileLateByNoMoreThanTheHostKeeps) {
  struct Case {
    uint64_t lateUs;
    Reading want[3];  // after each of two delays of 100 ms, then after an idle poll
  } cases[] = {
      // 5 ms late each: the machine's clock on the deadlines, the host 5 ms
      // ahead (the second delay waits 95 ms); the idle wait catches it up.
      {5000, {{100000, 105000}, {200000, 205000}, {205000, 205000}}},
      // 30 ms late: more than the host keeps, so the machine's clock follows
      // the host's; the program's own time still counts the second delay
      // from the first one's deadline (ProgramTimeUs), so it ends 30 ms late
      // at 230 ms, not at 260.
      {30000, {{130000, 130000}, {230000, 230000}, {230000, 230000}}},
  };
  for (const Case& c : cases) {
    LateDelayHost h;
    h.lateUs = c.lateUs;
    h.pollCostUs = 0;
    std::vector<Reading> seen;
    RunProgram(h, [&] {
      InitMouse();
      delay(100);
      seen.push_back({MachineNowUs(), h.nowUs});
      delay(100);
      seen.push_back({MachineNowUs(), h.nowUs});
      uint16_t x, y;
      GetMouse(x, y);  // the poll after the delay, which does not wait
      GetMouse(x, y);  // an idle loop's, whose wait (none on this clock) puts the machine back on the host's
      seen.push_back({MachineNowUs(), h.nowUs});
    });
    ASSERT_EQ(seen.size(), 3u) << c.lateUs;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(seen[i].machineUs, c.want[i].machineUs) << c.lateUs << " reading " << i;
      EXPECT_EQ(seen[i].hostUs, c.want[i].hostUs) << c.lateUs << " reading " << i;
    }
  }
}

TEST(MachineClock, AHostThatKeepsNoLateDelayIsTheMachinesClock) {
  HeadlessHost h;
  std::vector<Reading> seen;
  h.onDelay = [&] { seen.push_back({MachineNowUs(), h.nowUs}); };
  RunProgram(h, [] {
    for (int i = 0; i < 3; ++i) delay(7);
  });
  ASSERT_EQ(seen.size(), 3u);
  for (const Reading& r : seen) EXPECT_EQ(r.machineUs, r.hostUs);
}
