// The title screen's wait for a left press on its button: which button masks
// end it, when, where the cursor may be meanwhile, the driver calls around
// it and the state it leaves; the fanfare before the cursor appears.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "program/mouse/cursor_shapes.h"
#include "tests/support/open_surface.h"
#include "tests/support/report_pointer.h"
#include "tests/support/scenario.h"
#include "tests/support/whole_machine.h"

namespace {

struct DriverCall {
  Registers in;
  int x, y;  // the driver's cursor position when the call arrived
  uint64_t atUs;
};
std::vector<DriverCall> calls;
HeadlessHost* recordingHost = nullptr;

void Record(uint8_t number, const Registers& regs) {
  if (number == 0x33) calls.push_back({regs, MousePoll.x, MousePoll.y, recordingHost->nowUs});
}

class TitleWait : public OpenSurface {
 protected:
  void SetUp() override {
    host = HeadlessHost();  // a fresh machine, also when a table runs case after case
    OpenSurface::SetUp();
    host.stopAfterMs = 100;
    calls.clear();
    recordingHost = &host;
    WatchInterrupts(Record);
  }
  void TearDown() override { WatchInterrupts(nullptr); }
  // True when the title screen returned, false when it was still waiting at the stop time.
  bool RunTitle(bool fanfare = false) {
    try {
      TitleScreen("Velmor", "2.0", "CHAOS", "Go", fanfare);
      return true;
    } catch (const RunStopped&) {
      return false;
    }
  }
  static size_t Polls() {
    return std::count_if(calls.begin(), calls.end(), [](const DriverCall& c) { return c.in.AX == 3; });
  }
};

struct MaskCase {
  const char* what;
  std::vector<PointerStep> steps;  // in time order; x, y picture pixels
  int64_t endsAtUs;                // -1: still waiting
};

TEST_F(TitleWait, OnlyTheLeftButtonAloneEndsTheWait) {
  const MaskCase cases[] = {
      {"right", {{5000, 319, 309, 2}}, -1},
      {"both", {{5000, 319, 309, 3}}, -1},
      {"middle", {{5000, 319, 309, 4}}, -1},
      {"left with middle", {{5000, 319, 309, 5}}, -1},
      {"all three", {{5000, 319, 309, 7}}, -1},
      {"left, held", {{5000, 319, 309, 1}}, 5000},
      {"left, released at once", {{5000, 319, 309, 1}, {5001, 319, 309, 0}}, 5000},
      {"left while right is held, then right let go",
       {{5000, 319, 309, 2}, {10000, 319, 309, 3}, {20000, 319, 309, 1}},
       20000},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    host.pointer = c.steps;
    const bool returned = RunTitle();
    EXPECT_EQ(returned, c.endsAtUs >= 0);
    if (returned) {
      EXPECT_EQ(static_cast<int64_t>(host.nowUs), c.endsAtUs);  // the first poll that saw it
      EXPECT_FALSE(MouseCursorShown());
    } else {
      EXPECT_TRUE(MouseCursorShown());
    }
    TearDown();
  }
}

TEST_F(TitleWait, ALeftPressAnywhereInTheBoxEndsItWhereverThePointerIs) {
  struct Case {
    int px, py;  // host pointer, picture pixels
    int x, y;    // where the driver's cursor is when the wait ends
  };
  const Case cases[] = {
      {294, 289, 294, 289}, {343, 289, 343, 289}, {294, 319, 294, 319}, {343, 319, 343, 319},  // corners
      {319, 304, 319, 304},                                                                    // centre
      {0, 0, 294, 289},     {639, 349, 343, 319}, {100, 310, 294, 310}, {320, 5, 320, 289},    // held in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.px << "," << c.py);
    SetUp();
    host.pointer = {{3000, c.px, c.py, 0}, {7000, c.px, c.py, 1}};
    ASSERT_TRUE(RunTitle());
    EXPECT_EQ(host.nowUs, 7000u);
    EXPECT_EQ(MousePoll.x, c.x);
    EXPECT_EQ(MousePoll.y, c.y);
    TearDown();
  }
}

TEST_F(TitleWait, ALeftButtonHeldOnEntryEndsItAtTheFirstPoll) {
  host.pointer = {{0, 319, 309, 1}};
  ASSERT_TRUE(RunTitle());
  EXPECT_EQ(Polls(), 1u);
}

TEST_F(TitleWait, SetsShapeWindowAndPositionShowsWaitsThenFreesAndHides) {
  host.pointer = {{2000, 330, 300, 0}, {4000, 330, 300, 1}};
  ASSERT_TRUE(RunTitle());
  // Strip the polls out; what is left is the frame around the wait.
  std::vector<DriverCall> frame;
  size_t firstPoll = 0, lastPoll = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].in.AX == 3) {
      if (!firstPoll) firstPoll = i;
      lastPoll = i;
    } else {
      frame.push_back(calls[i]);
    }
  }
  ASSERT_EQ(frame.size(), 8u);
  const uint16_t want[8][3] = {
      {9, 0, 0},                    // arrow, hot spot (0, 0)
      {7, 294, 343},                // the button's box, columns
      {8, 289, 319},                // and rows
      {4, 319, 309},                // the cursor at mouse (320, 310)
      {1, 0, 0},                    // shown
      {7, 0xFFFF, 638},             // after the press: mouse window (0, 1, 639, 349)
      {8, 0, 348},      {2, 0, 0},  // hidden
  };
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frame[i].in.AX, want[i][0]);
    if (want[i][0] == 9) {
      EXPECT_EQ(frame[i].in.BX, 0);
      EXPECT_EQ(frame[i].in.CX, 0);
    } else if (want[i][0] != 1 && want[i][0] != 2) {
      EXPECT_EQ(frame[i].in.CX, want[i][1]);
      EXPECT_EQ(frame[i].in.DX, want[i][2]);
    }
  }
  // The polls all come between the show and the release of the window.
  EXPECT_EQ(calls[firstPoll - 1].in.AX, 1);
  EXPECT_EQ(calls[lastPoll + 1].in.AX, 7);
  // First shown at mouse (320, 310), that is pixel (319, 309).
  EXPECT_EQ(frame[4].x, 319);
  EXPECT_EQ(frame[4].y, 309);
  // On return: hidden, arrow, the driver's limits x 0..638 (the -1 kept on the screen), y 0..348.
  EXPECT_FALSE(MouseCursorShown());
  EXPECT_TRUE(std::equal(MouseDriver.shape, MouseDriver.shape + 32, CursorShapes[ArrowCursor]));
  EXPECT_EQ(MouseDriver.minX, 0);
  EXPECT_EQ(MouseDriver.maxX, 638);
  EXPECT_EQ(MouseDriver.minY, 0);
  EXPECT_EQ(MouseDriver.maxY, 348);
  EXPECT_EQ(MousePoll.x, 330);  // where the press happened
  EXPECT_EQ(MousePoll.y, 300);
  EXPECT_TRUE(host.tones.empty());  // no fanfare
  // Once freed, the pointer reaches the screen's edges but the last column and row.
  ReportPointerAt(0, 0);
  EXPECT_EQ(MousePoll.x, 0);
  EXPECT_EQ(MousePoll.y, 0);
  ReportPointerAt(639, 349);
  EXPECT_EQ(MousePoll.x, 638);
  EXPECT_EQ(MousePoll.y, 348);
}

TEST_F(TitleWait, TheCursorCannotLeaveTheButtonsBox) {
  // The pointer roams the whole screen and beyond for 60 ms, then the left button goes down.
  const int path[][2] = {{0, 0},     {639, 0},   {639, 349}, {0, 349},   {320, -40}, {700, 305},
                         {319, 400}, {-20, 300}, {300, 295}, {340, 318}, {100, 100}, {600, 320}};
  uint64_t t = 1000;
  for (int lap = 0; lap < 5; ++lap)
    for (const auto& p : path) host.pointer.push_back({t += 1000, p[0], p[1], 0});
  host.pointer.push_back({t + 1000, 500, 10, 1});
  int loX = 1000, hiX = -1, loY = 1000, hiY = -1;
  host.onPoll = [&] {
    loX = std::min<int>(loX, MousePoll.x), hiX = std::max<int>(hiX, MousePoll.x);
    loY = std::min<int>(loY, MousePoll.y), hiY = std::max<int>(hiY, MousePoll.y);
  };
  ASSERT_TRUE(RunTitle());
  EXPECT_EQ(loX, 294);
  EXPECT_EQ(hiX, 343);
  EXPECT_EQ(loY, 289);
  EXPECT_EQ(hiY, 319);
  // The press came with the pointer far above and right: the box's top right corner.
  EXPECT_EQ(MousePoll.x, 343);
  EXPECT_EQ(MousePoll.y, 289);
}

TEST_F(TitleWait, TheFanfarePlaysWholeBeforeTheCursorAppears) {
  // A click during the tune counts at the first poll after it when it was
  // made on the button, where the cursor then waits; anywhere else it is
  // dropped, and only the press after the tune ends the wait.
  const struct {
    int x, y;
    uint64_t endsUs;
  } cases[] = {{319, 309, 3625001}, {100, 100, 4000000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    SetUp();
    host.stopAfterMs = 10000;
    host.pointer = {{500000, c.x, c.y, 1}, {700000, c.x, c.y, 0}, {4000000, 319, 309, 1}};
    ASSERT_TRUE(RunTitle(true));
    ASSERT_EQ(host.tones.size(), 27u);
    const uint64_t tuneEnd = host.tones.back().atUs;
    EXPECT_EQ(tuneEnd, 3625000u);  // 9 notes: 225 ms of first tones and 3400 ms held
    EXPECT_EQ(host.tones.back().period, 0u);
    const auto show = std::find_if(calls.begin(), calls.end(), [](const DriverCall& k) { return k.in.AX == 1; });
    ASSERT_NE(show, calls.end());
    EXPECT_GE(show->atUs, tuneEnd);
    EXPECT_EQ(host.nowUs, c.endsUs);
    TearDown();
  }
}

// The whole program: the title screen stays until a left press; then the main screen.
TEST(TitleWaitProgram, OnlyALeftPressOnGoLeadsToTheMainScreen) {
  {
    HeadlessHost host;
    host.stopAfterMs = 200;
    MouseTap(host, 10, 320, 310, 2);
    MouseTap(host, 20, 320, 310, 3);
    host.At(30, 0, 0, 2);  // right held, pointer far off
    const RunResult r = RunVelmor(host);
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(Pixel(639, 349), 7);  // still the title's grey
    EXPECT_TRUE(MouseCursorShown());
    EXPECT_TRUE(host.tones.empty());
  }
  {
    HeadlessHost host;
    host.stopAfterMs = 200;
    PressGo(host);
    const RunResult r = RunVelmor(host);
    EXPECT_FALSE(r.exited);
    EXPECT_EQ(Pixel(639, 349), 2);  // the main screen's green
    EXPECT_TRUE(host.tones.empty());
  }
}

}  // namespace
