// Point selection through the whole program: marks, stored points, the
// palette frame, the tones, the ways the selection ends.
#include <gtest/gtest.h>

#include "machine/mousedriver/mouse_driver.h"
#include "program/app/app_state.h"
#include "tests/support/scenario.h"
#include "tests/support/whole_machine.h"

namespace {

// Frame rectangle of swatch k: all four edges in colour c.
bool FrameIs(int k, int c) {
  const int col = (k - 1) % 5, row = (k - 1) / 5;
  const int l = 378 + 13 * col, r = 389 + 13 * col, t = 16 + 4 * row, b = 20 + 4 * row;
  for (int x = l; x <= r; ++x)
    if (Pixel(x, t) != c || Pixel(x, b) != c) return false;
  for (int y = t; y <= b; ++y)
    if (Pixel(l, y) != c || Pixel(r, y) != c) return false;
  return true;
}

int FramedSwatches() {
  int n = 0;
  for (int k = 1; k <= 15; ++k) n += FrameIs(k, 15);
  return n;
}

bool InSelection() { return MouseDriver.minX == 2 && MouseDriver.maxX == 623 && MouseDriver.minY == 31; }
bool InStrip() { return MouseDriver.minX == 486 && MouseDriver.maxX == 638 && MouseDriver.maxY == 19; }

}  // namespace

TEST(SelectPoints, StartsWithSwatchOneFramedAndClearedAreaAndCrossHair) {
  HeadlessHost h;
  StartSelection(h);
  h.stopAfterMs = SelectionReadyMs;
  RunVelmor(h);
  EXPECT_TRUE(InSelection());
  EXPECT_TRUE(MouseCursorShown());
  EXPECT_EQ(MousePoll.x, 318);  // mouse (319, 175)
  EXPECT_EQ(MousePoll.y, 174);
  EXPECT_EQ(MouseDriver.shape[0], 0xFE7F);  // the cross-hair
  EXPECT_TRUE(FrameIs(1, 15));
  EXPECT_EQ(FramedSwatches(), 1);
  EXPECT_EQ(PointCount, 1);
}

TEST(SelectPoints, EachClickMarksStoresMovesFrameAndBeeps) {
  HeadlessHost h;
  StartSelection(h);
  const int pts[3][2] = {{100, 300}, {500, 300}, {300, 60}};
  const uint64_t end = PlacePoints(h, 200, pts);
  h.stopAfterMs = end;
  RunVelmor(h);
  ASSERT_TRUE(InSelection());
  EXPECT_EQ(PointCount, 4);  // the next point
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(PointX[k], pts[k - 1][0]);
    EXPECT_EQ(PointY[k], pts[k - 1][1]);
    // The 2 × 2 mark has the stored point as its lower-right pixel.
    for (int dy = -1; dy <= 0; ++dy)
      for (int dx = -1; dx <= 0; ++dx) EXPECT_EQ(Pixel(pts[k - 1][0] + dx, pts[k - 1][1] + dy), k);
    EXPECT_EQ(Pixel(pts[k - 1][0] + 1, pts[k - 1][1]), 0);
    EXPECT_TRUE(FrameIs(k, 0)) << k;
  }
  EXPECT_TRUE(FrameIs(4, 15));
  EXPECT_EQ(FramedSwatches(), 1);
  // One tone per point: 1000 Hz, 100 ms, then silence.
  ASSERT_EQ(h.tones.size(), 6u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(h.tones[2 * k].hertz, 1000);
    EXPECT_EQ(h.tones[2 * k].period, 1193u);
    EXPECT_EQ(h.tones[2 * k + 1].period, 0u);
    EXPECT_EQ(h.tones[2 * k + 1].atUs - h.tones[2 * k].atUs, 100000u);
  }
}

// Every delay wakes 200 ms late, as on a stalled page: each click, held
// 150 ms, still counts once (the selection's polls keep their spacing on
// the host's clock, none comes sooner to see a held button again), and each
// beep still lasts 100 ms.
TEST(SelectPoints, EachClickCountsOnceWhenDelaysWakeLate) {
  HeadlessHost h;
  StartSelection(h);
  const int pts[3][2] = {{100, 300}, {500, 300}, {300, 60}};
  for (int k = 0; k < 3; ++k) PlacePointAt(h, 2000 + 1500 * k, pts[k][0], pts[k][1]);
  h.onPoll = [&h] {
    if (h.NowMs() >= 1500) h.delayLateUs = 200000;
  };
  h.stopAfterMs = 7000;
  RunVelmor(h);
  ASSERT_TRUE(InSelection());
  EXPECT_EQ(PointCount, 4);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(PointX[k], pts[k - 1][0]) << k;
    EXPECT_EQ(PointY[k], pts[k - 1][1]) << k;
    EXPECT_EQ(Pixel(pts[k - 1][0], pts[k - 1][1]), k) << k;
  }
  ASSERT_EQ(h.tones.size(), 6u);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(h.tones[2 * k + 1].atUs - h.tones[2 * k].atUs, 100000u) << k;
}

TEST(SelectPoints, MarksFillTheCrossHairHoleAndShowThroughIt) {
  HeadlessHost h;
  StartSelection(h);
  PlacePointAt(h, 200, 200, 200);
  h.stopAfterMs = 600;
  RunVelmor(h);
  std::vector<uint8_t> visible(PictureWidth * PictureHeight);
  ComposeVisiblePicture(visible.data());
  // The cursor still stands where the point was placed; its hole shows the mark.
  ASSERT_EQ(MousePoll.x + 8, 200);
  for (int y = 199; y <= 200; ++y)
    for (int x = 199; x <= 200; ++x) EXPECT_EQ(visible[y * PictureWidth + x], 1);
  EXPECT_EQ(visible[197 * PictureWidth + 199], 15);  // the white arm above the hole
  EXPECT_EQ(visible[198 * PictureWidth + 199], 0);   // its black outline
}

TEST(SelectPoints, RightClickBeforeAnyPointEndsWithNone) {
  HeadlessHost h;
  StartSelection(h);
  RightClick(h, 200);
  h.stopAfterMs = 2000;
  RunVelmor(h);
  EXPECT_EQ(PointCount, 0);
  EXPECT_TRUE(InStrip());  // the drawing took over
  EXPECT_EQ(FramedSwatches(), 0);
  EXPECT_TRUE(FrameIs(1, 0));
  EXPECT_TRUE(h.tones.empty());
}

TEST(SelectPoints, FifteenthPointEndsWithoutRightClick) {
  HeadlessHost h;
  StartSelection(h);
  int pts[15][2];
  for (int k = 0; k < 15; ++k) pts[k][0] = 40 + 35 * k, pts[k][1] = 100 + 10 * k;
  const uint64_t end = PlacePoints(h, 200, pts);
  h.stopAfterMs = end;  // within the drawing's 500 ms pause, before its first dot
  RunVelmor(h);
  EXPECT_EQ(PointCount, 15);
  EXPECT_EQ(ButtonState, 1);  // ended by the fifteenth point, not the right button
  EXPECT_FALSE(MouseCursorShown());
  EXPECT_EQ(FramedSwatches(), 0);
  // The frame of a sixteenth colour would lie below the third row: black there.
  for (int x = 378; x <= 389; ++x) EXPECT_EQ(Pixel(x, 28), 0);
  for (int k = 1; k <= 15; ++k) {
    EXPECT_EQ(PointX[k], pts[k - 1][0]);
    EXPECT_EQ(Pixel(PointX[k], PointY[k]), k);  // each point shown as one pixel in its colour
  }
  EXPECT_EQ(h.tones.size(), 30u);
}

TEST(SelectPoints, HeldLeftButtonPlacesAPointEveryPassAtTheSamePlace) {
  HeadlessHost h;
  StartSelection(h);
  h.At(200, 150, 150, 1);  // held from 200 ms to 1200 ms: polls 200 ms apart
  h.At(1200, 150, 150, 0);
  h.stopAfterMs = 1300;
  RunVelmor(h);
  ASSERT_GE(PointCount, 5);
  for (int k = 1; k < PointCount; ++k) {
    EXPECT_EQ(PointX[k], 158);
    EXPECT_EQ(PointY[k], 158);
  }
  EXPECT_EQ(Pixel(158, 158), PointCount - 1);  // each mark covers the one before
}

TEST(SelectPoints, ClickOnNewStillHeldPlacesNoPoint) {
  // The press on New belongs to the ready state: held into the selection,
  // it places nothing; the next click places point 1 where it is made.
  HeadlessHost h;
  PressGo(h);
  h.At(20, 511, 9, 1);  // New, held 300 ms
  h.At(320, 511, 9, 0);
  PlacePointAt(h, 600, 200, 150);
  h.stopAfterMs = 900;
  RunVelmor(h);
  ASSERT_EQ(PointCount, 2);
  EXPECT_EQ(PointX[1], 200);
  EXPECT_EQ(PointY[1], 150);
}

TEST(SelectPoints, OtherMasksPlaceNothing) {
  for (uint16_t mask : {3, 4, 5, 6, 7}) {
    HeadlessHost h;
    StartSelection(h);
    h.Click(200, 200, 200, mask);
    h.stopAfterMs = 600;
    RunVelmor(h);
    EXPECT_EQ(PointCount, 1) << mask;
    EXPECT_TRUE(InSelection()) << mask;
    EXPECT_TRUE(h.tones.empty()) << mask;
  }
}

TEST(SelectPoints, PointsAtTheWindowLimits) {
  HeadlessHost h;
  StartSelection(h);
  h.Click(200, -50, -50, 1);  // clamped to mouse (3, 32)
  h.Click(600, 900, 900, 1);  // clamped to mouse (624, 338)
  h.stopAfterMs = 1000;
  RunVelmor(h);
  ASSERT_EQ(PointCount, 3);
  EXPECT_EQ(PointX[1], 10);
  EXPECT_EQ(PointY[1], 39);
  EXPECT_EQ(PointX[2], 631);
  EXPECT_EQ(PointY[2], 345);
  EXPECT_EQ(Pixel(630, 344), 2);  // the mark stays inside the drawing area
  EXPECT_EQ(Pixel(9, 38), 1);
}

TEST(SelectPoints, PollsTenTimesASecond) {
  HeadlessHost h;
  StartSelection(h);
  std::vector<uint64_t> pollTimes;
  h.onPoll = [&] {
    if (InSelection()) pollTimes.push_back(h.NowMs());
  };
  h.stopAfterMs = 1200;
  RunVelmor(h);
  ASSERT_GE(pollTimes.size(), 9u);
  for (size_t i = 1; i < pollTimes.size(); ++i) EXPECT_EQ(pollTimes[i] - pollTimes[i - 1], 100u);
}
