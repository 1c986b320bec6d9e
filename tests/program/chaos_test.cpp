// The chaos drawing through the whole program: where dots fall, their
// colours, the button strip during the drawing, and the midpoint arithmetic.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "machine/console/console.h"
#include "machine/mousedriver/mouse_driver.h"
#include "program/app/app_state.h"
#include "tests/support/scenario.h"
#include "tests/support/whole_machine.h"

namespace {

struct Dot {
  int x, y, c;
};

// Every non-black pixel of the drawing area's interior.
std::vector<Dot> AreaInk() {
  std::vector<Dot> ink;
  for (int y = AreaTop; y <= AreaBottom; ++y)
    for (int x = AreaLeft; x <= AreaRight; ++x)
      if (Pixel(x, y) != 0) ink.push_back({x, y, Pixel(x, y)});
  return ink;
}

bool InStrip() { return MouseDriver.minX == 486 && MouseDriver.maxX == 638 && MouseDriver.maxY == 19; }

// Selection of the given points, a right click, then `drawMs` of drawing.
template <size_t N>
void DrawPoints(HeadlessHost& h, const int (&pts)[N][2], uint64_t drawMs) {
  StartSelection(h);
  const uint64_t end = PlacePoints(h, 200, pts);
  RightClick(h, end);
  h.stopAfterMs = end + 700 + drawMs;
}

}  // namespace

TEST(MidPoint, TruncatesTowardZeroOnTheCurrentPositionsSide) {
  struct Case {
    int16_t from, toward, expected;
  } cases[] = {
      {10, 15, 12}, {15, 10, 13},    {100, 101, 100}, {101, 100, 101}, {0, -5, -2},
      {-5, 0, -3},  {-10, -15, -12}, {7, 7, 7},       {631, 10, 321},  {10, 631, 320},
  };
  for (const Case& c : cases) {
    PointX[1] = c.toward;
    PointY[1] = c.toward;
    int16_t nx, ny;
    MidPoint(nx, ny, c.from, c.from, 1);
    EXPECT_EQ(nx, c.expected) << c.from << " toward " << c.toward;
    EXPECT_EQ(ny, c.expected) << c.from << " toward " << c.toward;
  }
}

TEST(DrawChaos, ThreePointsGrowATriangleInTheirColours) {
  HeadlessHost h;
  const int pts[3][2] = {{100, 330}, {560, 330}, {330, 50}};
  DrawPoints(h, pts, 300);  // about 300 000 dots
  RunVelmor(h);
  ASSERT_TRUE(InStrip());
  ASSERT_TRUE(MouseCursorShown());
  const std::vector<Dot> ink = AreaInk();
  ASSERT_GT(ink.size(), 5000u);
  int nearOwn[4] = {}, nearAll[4] = {};
  for (const Dot& d : ink) {
    ASSERT_GE(d.x, 100);
    ASSERT_LE(d.x, 560);
    ASSERT_GE(d.y, 50);
    ASSERT_LE(d.y, 330);
    ASSERT_GE(d.c, 1);
    ASSERT_LE(d.c, 3);
    for (int k = 1; k <= 3; ++k) {
      if (std::abs(d.x - pts[k - 1][0]) + std::abs(d.y - pts[k - 1][1]) < 60) {
        ++nearAll[k];
        nearOwn[k] += d.c == k;
      }
    }
  }
  for (int k = 1; k <= 3; ++k) {
    ASSERT_GT(nearAll[k], 50) << k;
    EXPECT_GT(nearOwn[k] * 10, nearAll[k] * 9) << "dots near point " << k << " are mostly its colour";
  }
  // The middle triangle of the figure stays empty.
  EXPECT_EQ(Pixel(330, 290), 0);
  // One tone per point, none during the drawing.
  ASSERT_EQ(h.tones.size(), 6u);
  for (size_t i = 0; i < 6; i += 2) {
    EXPECT_EQ(h.tones[i].hertz, 1000);
    EXPECT_EQ(h.tones[i + 1].period, 0u);
    EXPECT_EQ(h.tones[i + 1].atUs - h.tones[i].atUs, 100000u);
  }
}

TEST(DrawChaos, OnePointIsASinglePixel) {
  HeadlessHost h;
  const int pts[1][2] = {{321, 123}};
  DrawPoints(h, pts, 50);
  RunVelmor(h);
  const std::vector<Dot> ink = AreaInk();
  ASSERT_EQ(ink.size(), 1u);
  EXPECT_EQ(ink[0].x, 321);
  EXPECT_EQ(ink[0].y, 123);
  EXPECT_EQ(ink[0].c, 1);
}

TEST(DrawChaos, TwoPointsDrawOnTheLineBetweenThem) {
  HeadlessHost h;
  const int pts[2][2] = {{50, 300}, {450, 100}};
  DrawPoints(h, pts, 100);
  RunVelmor(h);
  const std::vector<Dot> ink = AreaInk();
  ASSERT_GT(ink.size(), 100u);
  for (const Dot& d : ink) {
    ASSERT_GE(d.x, 50);
    ASSERT_LE(d.x, 450);
    ASSERT_GE(d.y, 100);
    ASSERT_LE(d.y, 300);
    // Distance from the line through the points, up to the truncation of each coordinate.
    const double cross = (450.0 - 50) * (d.y - 300) - (100.0 - 300) * (d.x - 50);
    ASSERT_LT(std::abs(cross) / 447.2, 2.5) << d.x << "," << d.y;
  }
}

TEST(DrawChaos, CoincidingPointsActAsOnePosition) {
  HeadlessHost h;
  const int pts[3][2] = {{200, 200}, {200, 200}, {400, 250}};
  DrawPoints(h, pts, 100);
  RunVelmor(h);
  int onShared = 0;
  for (const Dot& d : AreaInk()) {
    // Every dot lies on the segment between the two positions.
    const double cross = (400.0 - 200) * (d.y - 200) - (250.0 - 200) * (d.x - 200);
    ASSERT_LT(std::abs(cross) / 206.2, 2.5) << d.x << "," << d.y;
    if (d.x == 200 && d.y == 200) onShared = d.c;
  }
  // The shared position is drawn in the colour of whichever of its points was chosen last.
  EXPECT_TRUE(onShared == 1 || onShared == 2) << onShared;
}

TEST(DrawChaos, NoPointsDrawNothingAndTheStripStillAnswers) {
  HeadlessHost h;
  StartSelection(h);
  RightClick(h, 200);
  TapNew(h, 1500);
  h.stopAfterMs = 1700;
  RunVelmor(h);
  EXPECT_TRUE(AreaInk().empty());
  // New started a fresh selection: cross-hair window, swatch 1 framed.
  EXPECT_EQ(MouseDriver.minX, 2);
  EXPECT_EQ(PointCount, 1);
  EXPECT_EQ(Pixel(378, 16), 15);

  HeadlessHost e;
  StartSelection(e);
  RightClick(e, 200);
  TapExit(e, 1500);
  const RunResult r = RunVelmor(e);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
}

TEST(DrawChaos, NewDuringTheDrawingStartsAFreshSelectionAndKeepsTheFigure) {
  HeadlessHost h;
  const int pts[3][2] = {{100, 330}, {560, 330}, {330, 50}};
  StartSelection(h);
  const uint64_t end = PlacePoints(h, 200, pts);
  RightClick(h, end);
  TapNew(h, end + 1000);
  h.stopAfterMs = end + 1050;  // inside the new selection's first 100 ms pause
  RunVelmor(h);
  EXPECT_EQ(PointCount, 3);        // not yet reset: the pause comes before
  EXPECT_EQ(Pixel(378, 16), 15);   // swatch 1 framed
  EXPECT_TRUE(AreaInk().empty());  // the figure cleared by the selection
  EXPECT_FALSE(MouseCursorShown());
}

TEST(DrawChaos, OtherMasksAndClicksBetweenTheButtonsChangeNothing) {
  HeadlessHost h;
  const int pts[3][2] = {{100, 330}, {560, 330}, {330, 50}};
  StartSelection(h);
  const uint64_t end = PlacePoints(h, 200, pts);
  RightClick(h, end);
  const uint64_t t = end + 800;
  MouseTap(h, t, 512, 10, 2);       // right alone on New
  MouseTap(h, t + 10, 512, 10, 3);  // both on New
  MouseTap(h, t + 20, 614, 10, 4);  // middle on Exit
  MouseTap(h, t + 30, 614, 10, 3);  // both on Exit
  MouseTap(h, t + 40, 538, 10, 1);  // left between the buttons
  MouseTap(h, t + 50, 588, 10, 1);
  uint64_t dotsAfter = 0;
  h.onPoll = [&] {
    if (h.NowMs() > t + 60) ++dotsAfter;
  };
  h.stopAfterMs = t + 100;
  const RunResult r = RunVelmor(h);
  EXPECT_FALSE(r.exited);
  EXPECT_TRUE(InStrip());
  EXPECT_GT(dotsAfter, 1000u);  // still drawing
  EXPECT_EQ(PointCount, 3);
}

TEST(DrawChaos, ExitFromTheDrawingClosesAndShowsTheNotice) {
  HeadlessHost h;
  const int pts[3][2] = {{100, 330}, {560, 330}, {330, 50}};
  StartSelection(h);
  const uint64_t end = PlacePoints(h, 200, pts);
  RightClick(h, end);
  TapExit(h, end + 1000);
  const RunResult r = RunVelmor(h);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(h.windowOpen);
  EXPECT_EQ(Console.row, 14);
  EXPECT_EQ(Console.column, 15);
  EXPECT_NE(Console.RowText(5), std::string(80, ' '));
}

TEST(DrawChaos, FifteenthPointStillHeldIsNoClickOnNew) {
  HeadlessHost h;
  StartSelection(h);
  int pts[14][2];
  for (int k = 0; k < 14; ++k) pts[k][0] = 40 + 35 * k, pts[k][1] = 200;
  const uint64_t end = PlacePoints(h, 200, pts);
  h.At(end, 600, 300, 1);  // the fifteenth point, held through the drawing's pause
  h.At(end + 1000, 600, 300, 0);
  h.stopAfterMs = end + 1500;
  RunVelmor(h);
  // The press placed point 15 and belongs to the selection: the drawing goes on.
  EXPECT_TRUE(InStrip());
  EXPECT_EQ(PointCount, 15);
  EXPECT_EQ(PointX[15], 608);
  EXPECT_EQ(PointY[15], 308);
}

TEST(DrawChaos, TheSamePointsDrawnTwiceGiveDifferentFigures) {
  const int pts[3][2] = {{100, 330}, {560, 330}, {330, 50}};
  HeadlessHost h;
  StartSelection(h);
  const uint64_t end = PlacePoints(h, 200, pts);
  RightClick(h, end);
  TapNew(h, end + 1000);  // New, then the same points again
  const uint64_t again = PlacePoints(h, end + 1300, pts);
  RightClick(h, again);
  // The first 200 dots of each drawing: one dot per poll in the strip.
  std::vector<std::vector<Dot>> figures;
  int pollsInStrip = 0;
  bool selected = false;
  h.onPoll = [&] {
    selected = selected || MouseDriver.minX == 2;
    if (!selected || !InStrip()) {
      pollsInStrip = 0;
      return;
    }
    if (++pollsInStrip == 200) figures.push_back(AreaInk());
  };
  h.stopAfterMs = again + 800;
  RunVelmor(h);
  ASSERT_EQ(figures.size(), 2u);
  ASSERT_GT(figures[0].size(), 20u);
  bool same = figures[0].size() == figures[1].size();
  for (size_t i = 0; same && i < figures[0].size(); ++i)
    same =
        figures[0][i].x == figures[1][i].x && figures[0][i].y == figures[1][i].y && figures[0][i].c == figures[1][i].c;
  EXPECT_FALSE(same);
}
