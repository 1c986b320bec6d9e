// What the program is doing, as the machine tells every host: a whole
// session on the headless host, with a turn at every poll and with turns
// after ever more polls as a real host gets them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/scenario.h"

namespace {

const char* Name(Doing d) {
  switch (d) {
    case Doing::Starting: return "starting";
    case Doing::Title: return "title";
    case Doing::Waiting: return "waiting";
    case Doing::Choosing: return "choosing";
    case Doing::Drawing: return "drawing";
    case Doing::Ended: return "ended";
  }
  return "?";
}

std::vector<std::string> Told(const HeadlessHost& h) {
  std::vector<std::string> names;
  for (const auto& seen : h.doings) names.push_back(Name(seen.doing));
  return names;
}

// When `doing` was first told after `fromMs` (virtual ms), or -1.
int64_t FirstAfter(const HeadlessHost& h, Doing doing, uint64_t fromMs) {
  for (const auto& seen : h.doings)
    if (seen.doing == doing && seen.atUs >= fromMs * 1000) return static_cast<int64_t>(seen.atUs / 1000);
  return -1;
}

constexpr int Points[][2] = {{100, 100}, {500, 100}, {300, 300}};

}  // namespace

TEST(Doing, AWholeSessionIsToldOnceAChangeInOrder) {
  for (const bool everyPoll : {true, false}) {
    SCOPED_TRACE(everyPoll ? "a turn at every poll" : "turns after ever more polls");
    HeadlessHost h;
    h.turnAtEveryPoll = everyPoll;
    StartSelection(h);                                    // Go at 10 ms, New at 20 ms
    const uint64_t placed = PlacePoints(h, 200, Points);  // three points by 1 400 ms
    RightClick(h, placed + 100);                          // the figure from about 2 000 ms
    TapNew(h, 3000);                                      // a new selection
    RightClick(h, 3300);                                  // no points: the strip waits for a click
    TapExit(h, 4500);
    h.stopAfterMs = 6000;
    const RunResult r = RunVelmor(h);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Told(h),
              (std::vector<std::string>{"title", "waiting", "choosing", "drawing", "choosing", "waiting", "ended"}));
    // Each told when the screen it names comes, not at some later turn.
    EXPECT_LT(FirstAfter(h, Doing::Title, 0), static_cast<int64_t>(GoAtMs));
    const int64_t waiting = FirstAfter(h, Doing::Waiting, 0);  // the main screen, after Go
    EXPECT_GE(waiting, static_cast<int64_t>(GoAtMs));
    EXPECT_LT(waiting, 20);
    EXPECT_LT(FirstAfter(h, Doing::Choosing, 20), static_cast<int64_t>(SelectionReadyMs));
    const int64_t drawing = FirstAfter(h, Doing::Drawing, 0);
    EXPECT_GT(drawing, static_cast<int64_t>(placed + 100));
    EXPECT_LT(drawing, 3000);
    const int64_t again = FirstAfter(h, Doing::Choosing, 3000);
    EXPECT_GE(again, 3000);
    EXPECT_LT(again, 3100);
    EXPECT_GT(FirstAfter(h, Doing::Waiting, 3300), 3300);
    EXPECT_GE(FirstAfter(h, Doing::Ended, 0), 4500);
  }
}

TEST(Doing, TheTitleStaysUntilALaterScreenShowsTheCursor) {
  // The title's tune, its delays and its polls are all the title's.
  HeadlessHost h;
  h.stopAfterMs = 3000;
  RunVelmor(h);
  EXPECT_EQ(Told(h), std::vector<std::string>{"title"});
}

TEST(Doing, ClosingTheWindowWhileDrawingEndsIt) {
  HeadlessHost h;
  StartSelection(h);
  RightClick(h, PlacePoints(h, 200, Points) + 100);
  h.CloseWindowAt(2800);
  h.stopAfterMs = 4000;
  const RunResult r = RunVelmor(h);
  ASSERT_TRUE(r.exited);
  const std::vector<std::string> told = Told(h);
  ASSERT_GE(told.size(), 2u);
  EXPECT_EQ(told[told.size() - 2], "drawing");
  EXPECT_EQ(told.back(), "ended");
  EXPECT_EQ(h.doings.back().atUs / 1000, 2800u);
}

TEST(Doing, NoPictureIsStartingAndEnded) {
  // Without a display the program ends at its mouse check: the picture never
  // opened, and the host hears only the end.
  HeadlessHost h;
  h.displayPresent = false;
  const RunResult r = RunVelmor(h);
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(Told(h), std::vector<std::string>{"ended"});
}
