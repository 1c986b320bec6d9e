// Every click counts once, where it was made, whatever its length and
// wherever it falls between the program's polls: tables of press lengths and
// offsets through the whole program on the headless host, where virtual time
// makes every length exact.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "program/app/app_state.h"
#include "tests/support/scenario.h"
#include "tests/support/whole_machine.h"

namespace {

constexpr uint64_t Lengths[] = {0, 1, 10, 30, 50, 80, 120, 200};  // ms held
constexpr uint64_t Offsets[] = {0, 17, 43, 71, 97};               // ms, across a selection pass

bool InSelection() { return MouseDriver.minX == 2 && MouseDriver.maxX == 623 && MouseDriver.minY == 31; }
bool InStrip() { return MouseDriver.minX == 486 && MouseDriver.maxX == 638 && MouseDriver.maxY == 19; }
bool SwatchFramed(int k) {  // the frame's top left corner (swatches 1 to 5)
  return Pixel(378 + 13 * (k - 1), 16) == 15;
}

// A left or right press held `ms`, whose stored point (left) is (x, y).
void PressFor(HeadlessHost& h, uint64_t atMs, int x, int y, uint64_t ms, uint16_t buttons = 1) {
  h.PressUs(atMs * 1000, x - 8, y - 8, buttons, ms * 1000);
}

// Three points placed, then the right button: the drawing's strip answers from about end + 600 ms.
uint64_t StartDrawing(HeadlessHost& h) {
  const int pts[3][2] = {{100, 330}, {560, 330}, {330, 50}};
  StartSelection(h);
  const uint64_t end = PlacePoints(h, 200, pts);
  RightClick(h, end);
  return end + 150;  // the right button released
}

std::string Case(uint64_t length, uint64_t offset) {
  return "held " + std::to_string(length) + " ms at +" + std::to_string(offset) + " ms";
}

TEST(PressLengths, EachClickPlacesExactlyOnePointWhereItWasMade) {
  const int at[4][2] = {{60, 80}, {400, 300}, {200, 200}, {600, 100}};
  for (uint64_t length : Lengths)
    for (uint64_t offset : Offsets) {
      SCOPED_TRACE(Case(length, offset));
      HeadlessHost h;
      StartSelection(h);
      for (int i = 0; i < 4; ++i) PressFor(h, 300 + offset + 400 * i, at[i][0], at[i][1], length);
      h.stopAfterMs = 300 + offset + 1600 + 400;
      RunVelmor(h);
      ASSERT_TRUE(InSelection());
      ASSERT_EQ(PointCount, 5);  // four placed, the fifth next
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(PointX[i + 1], at[i][0]) << "point " << i + 1;
        EXPECT_EQ(PointY[i + 1], at[i][1]) << "point " << i + 1;
      }
      EXPECT_TRUE(SwatchFramed(5));
    }
}

// When point selection's poll places the point of a click made at 300 ms (µs).
uint64_t FirstPointPlacedUs() {
  HeadlessHost h;
  StartSelection(h);
  PressFor(h, 300, 100, 100, 0);
  uint64_t placed = 0;
  h.onPoll = [&] {
    if (placed == 0 && PointCount == 2) placed = h.nowUs;
  };
  h.stopAfterMs = 600;
  RunVelmor(h);
  return placed;
}

TEST(PressLengths, AClickDuringThePointBeforesBeepCounts) {
  // The next click comes while the last point's tone sounds (a delay), with
  // the same button: it is a press of its own, not the one just seen.
  const uint64_t placed = FirstPointPlacedUs();
  ASSERT_NE(placed, 0u);
  for (uint64_t length : {0, 10, 30, 80})
    for (uint64_t gap : {1, 20, 50, 90}) {  // ms after that poll: the tone lasts 100 ms
      SCOPED_TRACE(Case(length, gap));
      HeadlessHost h;
      StartSelection(h);
      PressFor(h, 300, 100, 100, 0);
      h.PressUs(placed + gap * 1000, 500 - 8, 80 - 8, 1, length * 1000);
      h.stopAfterMs = 1200;
      RunVelmor(h);
      ASSERT_EQ(PointCount, 3);
      EXPECT_EQ(PointX[2], 500);
      EXPECT_EQ(PointY[2], 80);
    }
}

TEST(PressLengths, TheRightButtonEndsTheSelection) {
  for (uint64_t length : Lengths)
    for (uint64_t offset : Offsets) {
      SCOPED_TRACE(Case(length, offset));
      HeadlessHost h;
      StartSelection(h);
      PressFor(h, 300, 100, 100, 80);
      PressFor(h, 700 + offset, 300, 300, length, 2);
      h.stopAfterMs = 700 + offset + length + 1000;  // the poll, then the drawing's half-second pause
      RunVelmor(h);
      EXPECT_TRUE(InStrip());
      EXPECT_EQ(PointCount, 1);
    }
}

TEST(PressLengths, GoShowsTheMainScreenWhichWaitsForNew) {
  for (uint64_t length : Lengths)
    for (uint64_t offset : {0, 3}) {
      SCOPED_TRACE(Case(length, offset));
      HeadlessHost h;
      h.PressUs((GoAtMs + offset) * 1000, 319, 309, 1, length * 1000);
      h.stopAfterMs = GoAtMs + offset + length + 500;
      RunVelmor(h);
      EXPECT_TRUE(InStrip());  // the ready state, not a selection
      EXPECT_FALSE(SwatchFramed(1));
      EXPECT_EQ(Pixel(2, 349), 2);  // the main screen's green
      // The ready state takes the next click on New.
    }
  HeadlessHost h;
  h.PressUs(GoAtMs * 1000, 319, 309, 1, 200000);
  MouseClick(h, 400, 500, 10);
  h.stopAfterMs = 700;
  RunVelmor(h);
  EXPECT_TRUE(InSelection());
}

TEST(PressLengths, NewDuringTheDrawingPlacesNoStrayPoint) {
  for (uint64_t length : {0, 1, 10, 30, 50, 80, 120, 200, 250, 600})
    for (uint64_t offset : {0, 43, 97}) {
      SCOPED_TRACE(Case(length, offset));
      HeadlessHost h;
      const uint64_t drawing = StartDrawing(h) + 700;
      h.PressUs((drawing + offset) * 1000, 499, 9, 1, length * 1000);
      h.stopAfterMs = drawing + offset + length + 500;
      RunVelmor(h);
      EXPECT_TRUE(InSelection());
      EXPECT_EQ(PointCount, 1);  // nothing placed: the press on New belongs to the drawing
      EXPECT_TRUE(SwatchFramed(1));
    }
}

TEST(PressLengths, ExitSoonAfterTheRightClickExits) {
  // The right click is held 50 ms; the Exit click (80 ms) starts `gap` ms
  // after its release: during the selection's last pass, the drawing's
  // half-second pause, or the drawing itself.
  for (uint64_t gap : {0, 1, 50, 100, 200, 300, 400, 500, 600, 700, 1000}) {
    SCOPED_TRACE("Exit " + std::to_string(gap) + " ms after the right click");
    HeadlessHost h;
    StartSelection(h);
    PressFor(h, 300, 100, 100, 80);
    h.Press(700, 300, 200, 2, 50000);
    h.Press(750 + gap, 613, 9, 1, 80000);
    h.stopAfterMs = 750 + gap + 1500;
    const RunResult r = RunVelmor(h);
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(InSelection());
  }
}

TEST(PressLengths, AClickOnTheFigureInTheDrawingsPauseIsNotNew) {
  // The cross-hair is still confined to the drawing area for the first
  // half-second; a click there belongs to that screen, not to the strip.
  for (uint64_t gap : {10, 100, 300, 450}) {
    SCOPED_TRACE(gap);
    HeadlessHost h;
    StartSelection(h);
    PressFor(h, 300, 100, 100, 80);
    h.Press(700, 300, 200, 2, 50000);
    h.Press(750 + gap, 300, 200, 1, 80000);
    h.stopAfterMs = 750 + gap + 1200;
    RunVelmor(h);
    EXPECT_TRUE(InStrip());
    EXPECT_FALSE(SwatchFramed(1));  // no new selection began
  }
}

TEST(PressLengths, HoldingTheLeftButtonPlacesAPointAboutEvery200ms) {
  HeadlessHost h;
  StartSelection(h);
  PressFor(h, 300, 250, 250, 1000);
  h.stopAfterMs = 1600;
  RunVelmor(h);
  EXPECT_GE(PointCount - 1, 4);
  EXPECT_LE(PointCount - 1, 6);
  for (int k = 1; k < PointCount; ++k) EXPECT_EQ(PointX[k], 250);
}

TEST(PressLengths, PressesOneAfterAnotherAreSeenOneAPollInOrder) {
  // A right click and then a left click within one of point selection's
  // 100 ms waits: the right one ends the selection (mask 2, not 3), and the
  // left one, made on Exit's place before the drawing's strip was set,
  // exits there.
  HeadlessHost h;
  StartSelection(h);
  PressFor(h, 300, 100, 100, 80);
  h.PressUs(650000, 300, 200, 2, 1);  // within 3 µs: no poll comes between
  h.PressUs(650002, 613, 9, 1, 1);
  h.stopAfterMs = 2500;
  const RunResult r = RunVelmor(h);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(PointCount, 1);
}

TEST(PressLengths, BothButtonsTogetherAreStillIgnored) {
  HeadlessHost h;
  StartSelection(h);
  h.Press(300, 200, 200, 3, 0);  // pressed and released together, between two polls
  h.Press(700, 200, 200, 3, 150000);
  h.stopAfterMs = 1200;
  RunVelmor(h);
  EXPECT_TRUE(InSelection());
  EXPECT_EQ(PointCount, 1);
}

// ---- a finger on a touch screen ----

TEST(Touch, ATapOnTheFigureWhileDrawingDoesNothing) {
  for (uint64_t length : {0, 80, 200}) {
    SCOPED_TRACE(length);
    HeadlessHost h;
    const uint64_t drawing = StartDrawing(h) + 700;
    h.Tap(drawing, 300, 200, length * 1000);       // on the figure
    h.Tap(drawing + 400, 500, 60, length * 1000);  // below the strip, beyond the margin
    uint64_t dotsAfter = 0;
    h.onPoll = [&] {
      if (h.NowMs() > drawing + 800) ++dotsAfter;
    };
    h.stopAfterMs = drawing + 900;
    const RunResult r = RunVelmor(h);
    EXPECT_FALSE(r.exited);
    EXPECT_TRUE(InStrip());
    EXPECT_GT(dotsAfter, 1000u);  // still drawing
    EXPECT_EQ(MousePoll.x, 511);  // the arrow stays where the drawing put it
    EXPECT_EQ(MousePoll.y, 19);
  }
}

TEST(Touch, ATapOnNewOrExitWorks) {
  const struct {
    int x, y;  // picture pixels
    const char* what;
  } taps[] = {{499, 9, "new"}, {520, 22, "new"}, {613, 9, "exit"}, {620, 21, "exit"}};  // y 22, 21: within the margin
  for (const auto& t : taps) {
    SCOPED_TRACE(::testing::Message() << t.x << "," << t.y);
    HeadlessHost h;
    const uint64_t drawing = StartDrawing(h) + 700;
    h.Tap(drawing, t.x, t.y, 80000);
    h.stopAfterMs = drawing + 500;
    const RunResult r = RunVelmor(h);
    EXPECT_EQ(r.exited, std::string(t.what) == "exit");
    EXPECT_EQ(InSelection(), std::string(t.what) == "new");
  }
}

TEST(Touch, ATapOutsideTheSelectionsAreaPlacesNothing) {
  HeadlessHost h;
  StartSelection(h);
  h.Tap(300, 400, 20, 80000);  // on the palette, above the drawing area
  h.Tap(700, 200, 200, 80000);
  h.stopAfterMs = 1100;
  RunVelmor(h);
  ASSERT_EQ(PointCount, 2);
  EXPECT_EQ(PointX[1], 208);  // the tap's own place: the hot spot there, mouse x 201, the point 7 on
  EXPECT_EQ(PointY[1], 208);
}

// ---- input reaches the program after a drawing, too ----

TEST(Turns, AfterADrawingEverySelectionPollIsTheHostsTurn) {
  HeadlessHost h;
  h.turnAtEveryPoll = false;  // turns as a real host gets them
  h.recordTurns = true;
  const uint64_t drawing = StartDrawing(h) + 700;
  TapNew(h, drawing + 1000);  // a second of drawing: the turns come 16384 polls apart
  PressFor(h, drawing + 1400, 150, 150, 30);
  h.stopAfterMs = drawing + 2000;
  RunVelmor(h);
  EXPECT_TRUE(InSelection());
  EXPECT_EQ(PointCount, 2);
  EXPECT_EQ(PointX[1], 150);
  // From the new selection's first poll on, about ten polls a second, each a turn.
  int selectionTurns = 0;
  for (const auto& t : h.turnsSeen)
    if (t.atUs > (drawing + 1200) * 1000 && t.activity == Activity::Polling) ++selectionTurns;
  EXPECT_GE(selectionTurns, 5);
}

}  // namespace
