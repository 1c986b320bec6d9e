// The drawing held back by the user and by a finished figure, through the
// whole program on the headless host: a pause holds the dots while New, Exit
// and the clicks answer; a step draws exactly one dot; the newest dot's place
// is the pixel last written while dots are slow enough to follow; a figure
// that stops growing rests at full pace and wakes on a press, a key or a new
// figure, and an hour of rest lights what an hour at full pace would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "machine/drawing_hold.h"
#include "machine/host.h"
#include "tests/support/scenario.h"
#include "tests/support/whole_machine.h"

namespace {

bool InStrip() { return MouseDriver.minX == 486 && MouseDriver.maxX == 638 && MouseDriver.maxY == 19; }
bool InSelection() { return MouseDriver.minX == 2 && MouseDriver.maxY == 337; }

std::vector<uint8_t> Frame() {
  std::vector<uint8_t> f(PicturePixels);
  MachineCopyDrawing(f.data());
  return f;
}

// Calls `then` once, at the first poll at or after `ms`.
std::function<void()> Once(HeadlessHost& h, uint64_t ms, std::function<void()> then) {
  return [&h, ms, then = std::move(then), done = false]() mutable {
    if (!done && h.NowMs() >= ms) {
      done = true;
      then();
    }
  };
}

TEST(Pause, HoldsTheDotsWhileNewAndExitStillAnswer) {
  for (bool everyPoll : {true, false})
    for (const char* answer : {"new", "exit"}) {
      SCOPED_TRACE(::testing::Message() << answer << (everyPoll ? ", a turn every poll" : ", turns in batches"));
      HeadlessHost h;
      h.turnAtEveryPoll = everyPoll;
      const uint64_t pauseAt = TriangleToDrawing(h) + 300;
      uint64_t pollsAfter = 0, pollsLater = 0;
      std::vector<uint8_t> frameAfter, frameLater;
      bool pausedInStrip = false;
      std::vector<std::function<void()>> script = {
          Once(h, pauseAt, [] { MachinePause(true); }),
          Once(h, pauseAt + 50,
               [&] {
                 pollsAfter = MachinePollsServed();
                 frameAfter = Frame();
               }),
          Once(h, pauseAt + 2000,
               [&] {
                 pollsLater = MachinePollsServed();
                 frameLater = Frame();
                 pausedInStrip = InStrip() && MachinePaused();
               }),
      };
      h.onPoll = [&] {
        for (auto& s : script) s();
      };
      if (answer[0] == 'n')
        TapNew(h, pauseAt + 2100);
      else
        TapExit(h, pauseAt + 2100);
      h.stopAfterMs = pauseAt + 2600;
      const RunResult r = RunVelmor(h);
      ASSERT_NE(pollsAfter, 0u);
      EXPECT_TRUE(pausedInStrip);
      EXPECT_EQ(pollsLater, pollsAfter) << "no poll returned: no dot drawn";
      EXPECT_TRUE(frameLater == frameAfter);
      if (answer[0] == 'n') {
        EXPECT_FALSE(r.exited);
        EXPECT_TRUE(InSelection()) << "New answered while paused";
      } else {
        EXPECT_TRUE(r.exited) << "Exit answered while paused";
      }
    }
}

TEST(Pause, ResumedTheDrawingGoesOn) {
  HeadlessHost h;
  const uint64_t pauseAt = TriangleToDrawing(h) + 300;
  uint64_t pollsAtResume = 0, resumedUs = 0;
  std::vector<std::function<void()>> script = {
      Once(h, pauseAt, [] { MachinePause(true); }),
      Once(h, pauseAt + 500,
           [&] {
             MachinePause(false);
             pollsAtResume = MachinePollsServed();
             resumedUs = h.nowUs;
           }),
  };
  h.onPoll = [&] {
    for (auto& s : script) s();
  };
  h.stopAfterMs = pauseAt + 700;
  RunVelmor(h);
  EXPECT_FALSE(MachinePaused());
  // Full pace again, on a clock of a microsecond a poll.
  EXPECT_NEAR(static_cast<double>(MachinePollsServed() - pollsAtResume), static_cast<double>(h.nowUs - resumedUs),
              100.0);
}

// Stepping a paused drawing: each step lets exactly one poll return, so one
// dot is drawn, and the pixel that changed, if any, is the newest dot's place.
// Paused from the start, the figure's first dots mostly light new pixels; a
// step while drawing pauses it first. Each step comes with a motion of the
// pointer, as a key's press ends the host's wait.
TEST(Step, DrawsExactlyOneDotAndTheNewestIsThePixelWritten) {
  for (bool fromRunning : {false, true}) {
    SCOPED_TRACE(fromRunning ? "stepped while drawing" : "stepped while paused");
    HeadlessHost h;
    const uint64_t firstStepAt = TriangleToDrawing(h) + 100;
    constexpr int Steps = 40;
    std::vector<uint64_t> polls;
    std::vector<std::vector<uint8_t>> frames;
    std::vector<std::pair<int, int>> newest;
    std::vector<std::function<void()>> script;
    if (!fromRunning) script.push_back(Once(h, 0, [] { MachinePause(true); }));
    for (int k = 0; k <= Steps; ++k) {
      const uint64_t at = firstStepAt + 10 * k;
      h.At(at, 500, 10, 0);
      script.push_back(Once(h, at, [&, k] {
        polls.push_back(MachinePollsServed());
        frames.push_back(Frame());
        int x = -1, y = -1;
        if (!MachineNewestDot(x, y)) x = y = -1;
        newest.push_back({x, y});
        if (k < Steps) MachineStep();
      }));
    }
    h.onPoll = [&] {
      for (auto& s : script) s();
    };
    h.stopAfterMs = firstStepAt + 10 * Steps + 5;
    RunVelmor(h);
    ASSERT_EQ(polls.size(), static_cast<size_t>(Steps + 1));
    EXPECT_TRUE(MachinePaused());
    int changedDots = 0;
    for (int k = fromRunning ? 2 : 1; k <= Steps; ++k) {  // stepped while drawing: the first step pauses
      SCOPED_TRACE(k);
      EXPECT_EQ(polls[k] - polls[k - 1], 1u) << "one dot a step";
      std::vector<int> changed;
      for (int i = 0; i < PicturePixels; ++i)
        if (frames[k][i] != frames[k - 1][i]) changed.push_back(i);
      ASSERT_NE(newest[k].first, -1) << "a paused drawing keeps its newest dot";
      ASSERT_LE(changed.size(), 1u);
      if (changed.empty()) continue;
      ++changedDots;
      EXPECT_EQ(changed[0] % PictureWidth, newest[k].first);
      EXPECT_EQ(changed[0] / PictureWidth, newest[k].second);
    }
    if (!fromRunning) {
      EXPECT_GT(changedDots, Steps / 2) << "most early dots light a pixel";
    }
  }
}

// A finished figure paused and stepped for longer than the rest's quiet:
// it never rests while paused, and every step is still one dot at once.
TEST(Step, AFinishedFigureSteppedDoesNotRest) {
  HeadlessHost h;
  h.turnAtEveryPoll = false;
  const uint64_t pauseAt = TriangleToDrawing(h) + 3000;  // three million dots: the triangle all but whole
  constexpr int Steps = 30;
  std::vector<uint64_t> polls;
  bool rested = false;
  std::vector<std::function<void()>> script = {Once(h, pauseAt, [] { MachinePause(true); })};
  for (int k = 0; k <= Steps; ++k) {
    const uint64_t at = pauseAt + 100 + 200 * k;
    h.At(at, 500, 10, 0);
    script.push_back(Once(h, at, [&, k] {
      polls.push_back(MachinePollsServed());
      if (k < Steps) MachineStep();
    }));
  }
  h.onPoll = [&] {
    for (auto& s : script) s();
    rested = rested || MachineResting();
  };
  h.stopAfterMs = pauseAt + 100 + 200 * Steps + 5;
  RunVelmor(h);
  ASSERT_EQ(polls.size(), static_cast<size_t>(Steps + 1));
  EXPECT_FALSE(rested);
  for (int k = 1; k <= Steps; ++k) EXPECT_EQ(polls[k] - polls[k - 1], 1u) << "step " << k;
}

// At a set pace of 100 dots/s and slower the newest dot is kept: between two
// turns one dot is drawn, and the pixel it changed is the newest. At faster
// paces and outside a drawing there is none.
TEST(NewestDot, IsThePixelLastWrittenAtSlowPacesOnly) {
  const struct {
    int slower;
    bool kept;
  } cases[] = {{0, false}, {4, false}, {5, true}, {7, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slower);
    HeadlessHost h;
    const uint64_t from = TriangleToDrawing(h);
    int matched = 0, known = 0;
    std::vector<uint8_t> last;
    bool beforeDrawing = false;
    h.onPoll = [&, stepped = false]() mutable {
      if (!stepped) {
        stepped = true;
        for (int i = 0; i < c.slower; ++i) MachinePaceStep(-1);
      }
      int x = 0, y = 0;
      if (h.NowMs() < 400 && InSelection() && MachineNewestDot(x, y)) beforeDrawing = true;
      if (h.NowMs() < from) return;
      const std::vector<uint8_t> now = Frame();
      if (MachineNewestDot(x, y)) {
        ++known;
        if (!last.empty())
          for (int i = 0; i < PicturePixels; ++i)
            if (now[i] != last[i]) matched += (i == y * PictureWidth + x) ? 1 : -1000;
      }
      last = now;
    };
    h.stopAfterMs = from + (c.slower >= 7 ? 6000 : 300);
    RunVelmor(h);
    EXPECT_FALSE(beforeDrawing);
    if (c.kept) {
      EXPECT_GT(known, 0);
      EXPECT_GT(matched, 0) << "every changed pixel was the newest dot";
    } else {
      EXPECT_EQ(known, 0);
    }
  }
}

struct RestRun {
  uint64_t restFromUs = 0;
};

// Pixels newly lit over the RestQuietUs before `untilUs`, of the samples.
uint32_t GrownBefore(const std::vector<std::pair<uint64_t, uint32_t>>& litAt, uint64_t untilUs) {
  uint32_t from = 0, to = 0;
  for (const auto& [us, lit] : litAt) {
    if (us <= untilUs - RestQuietUs) from = lit;
    if (us <= untilUs) to = lit;
  }
  return to - from;
}

TEST(Rest, StartsAfterGrowthStopsAndEndsOnAPressAKeyOrANewFigure) {
  for (const char* wake : {"right click", "key", "new"}) {
    SCOPED_TRACE(wake);
    HeadlessHost h;
    h.turnAtEveryPoll = false;
    const uint64_t from = TriangleToDrawing(h);
    RestRun run;
    std::vector<std::pair<uint64_t, uint32_t>> litAt;  // before the rest: (µs, lit pixels)
    uint64_t nextSampleUs = 0, pollsAtRest = 0, pollsAfterRestSecond = 0;
    uint64_t wokenAtUs = 0, wokeSeenUs = 0, restAgainUs = 0;
    bool inSelection = false;
    h.onPoll = [&] {
      if (h.NowMs() < from) return;
      if (run.restFromUs == 0 && h.nowUs >= nextSampleUs) {
        litAt.push_back({h.nowUs, LitPixels()});
        nextSampleUs = h.nowUs + 50000;
      }
      if (run.restFromUs == 0 && MachineResting()) run.restFromUs = h.nowUs, pollsAtRest = MachinePollsServed();
      if (run.restFromUs == 0) return;
      if (pollsAfterRestSecond == 0 && h.nowUs >= run.restFromUs + 5'000'000)
        pollsAfterRestSecond = MachinePollsServed();
      if (wokenAtUs == 0 && h.nowUs >= run.restFromUs + 6'000'000) {
        wokenAtUs = h.nowUs;
        if (wake[0] == 'r') h.PressUs(h.nowUs + 1000, 300, 10, 2, 80000), wokenAtUs += 1000;
        if (wake[0] == 'n') h.PressUs(h.nowUs + 1000, StripStartX - 1, 9, 1, 1), wokenAtUs += 1000;
        if (wake[0] == 'k') MachineUserActive();
      }
      if (wokenAtUs != 0 && wokeSeenUs == 0 && h.nowUs >= wokenAtUs && !MachineResting()) wokeSeenUs = h.nowUs;
      if (wokeSeenUs != 0 && restAgainUs == 0 && MachineResting()) restAgainUs = h.nowUs;
      inSelection = inSelection || InSelection();
    };
    h.stopAfterMs = 40000;
    RunVelmor(h);
    ASSERT_NE(run.restFromUs, 0u) << "the triangle rests";
    // The triangle on a clock of a microsecond a dot: growth of less than one
    // lit pixel in RestGrowthShare over RestQuietUs, not a second before.
    const uint32_t lit = litAt.back().second;
    EXPECT_LE(GrownBefore(litAt, run.restFromUs) * RestGrowthShare, lit);
    uint64_t firstMetUs = 0;  // the first sample with the rule met
    for (const auto& [us, n] : litAt)
      if (firstMetUs == 0 && us >= litAt.front().first + RestQuietUs && GrownBefore(litAt, us) * RestGrowthShare <= n)
        firstMetUs = us;
    EXPECT_LE(run.restFromUs, firstMetUs + RestQuietUs) << "rested soon after";
    // At rest: 1% of the full pace's dots.
    EXPECT_NEAR(static_cast<double>(pollsAfterRestSecond - pollsAtRest), 5 * 1e6 * RestBurstUs / RestPeriodUs,
                0.2 * 5 * 1e6 * RestBurstUs / RestPeriodUs);
    ASSERT_NE(wokeSeenUs, 0u);
    EXPECT_LE(wokeSeenUs - wokenAtUs, RestPeriodUs) << "woken within its wait";
    if (wake[0] == 'n') {
      EXPECT_TRUE(inSelection);
      EXPECT_EQ(restAgainUs, 0u);
    } else {
      ASSERT_NE(restAgainUs, 0u) << "and rests again once quiet";
      EXPECT_GE(restAgainUs - wokeSeenUs, RestQuietUs - RestCheckUs);
    }
  }
}

}  // namespace

namespace {

// An hour after the triangle began to rest, the pixels it lit are those an
// hour of full pace lights, but for two in a thousand at most: the rest
// draws 1% of the dots, and the dots after the rule's quiet light few new
// pixels. On a clock of 4 µs a dot (250 000 dots a second), so that the
// hour at full pace is 900 million dots (60 of 38 433 pixels were missing;
// on a desktop's 100 million dots a second, velmor-growth finds none).
TEST(Rest, AnHourAtRestLightsWhatFullPaceWould) {
  uint32_t lit[2] = {};
  uint64_t restFromUs = 0;
  for (int fullPace = 0; fullPace < 2; ++fullPace) {
    HeadlessHost h;
    h.turnAtEveryPoll = false;
    h.pollCostUs = 4;
    const uint64_t from = TriangleToDrawing(h);
    uint64_t nextWakeUs = 0;
    h.onPoll = [&] {
      if (h.NowMs() < from) return;
      if (fullPace == 0 && restFromUs == 0 && MachineResting()) restFromUs = h.nowUs;
      if (fullPace == 1 && h.nowUs >= nextWakeUs) MachineUserActive(), nextWakeUs = h.nowUs + 1'000'000;
    };
    if (fullPace == 1) {
      ASSERT_NE(restFromUs, 0u);
      h.stopAfterMs = restFromUs / 1000 + 3'600'000;
    } else {
      h.stopAfterMs = 3'600'000 * 2;
      h.onDelay = nullptr;
    }
    // The resting run ends an hour after its rest began.
    if (fullPace == 0)
      h.onPoll = [&, inner = h.onPoll] {
        inner();
        if (restFromUs != 0 && h.nowUs >= restFromUs + 3'600'000'000ull) throw RunStopped{};
      };
    RunVelmor(h);
    if (fullPace == 0) {
      ASSERT_NE(restFromUs, 0u) << "the triangle rests";
    }
    lit[fullPace] = LitPixels();
  }
  ASSERT_GT(lit[1], 30000u);
  EXPECT_LE(lit[0], lit[1]) << "the rest's dots are the first of the same dots";
  EXPECT_LE(static_cast<uint64_t>(lit[1] - lit[0]) * 500, lit[1])
      << lit[1] - lit[0] << " of " << lit[1] << " pixels lit at full pace are not lit at rest";
}

}  // namespace
