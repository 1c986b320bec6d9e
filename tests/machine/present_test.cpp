// What a host sees of the picture through the seam, on the headless host,
// which presents as a window would: the visible picture (the framebuffer
// with the cursor laid over it), taken only when it changed, at most once a
// refresh of virtual time.
#include <gtest/gtest.h>

#include <vector>

#include "machine/graphics/graph.h"
#include "machine/turns.h"
#include "program/screenkit/screenkit.h"
#include "tests/support/scenario.h"
#include "tests/support/whole_machine.h"

namespace {

std::vector<uint8_t> VisibleNow() {
  std::vector<uint8_t> v(PicturePixels);
  ComposeVisiblePicture(v.data());
  return v;
}

TEST(Present, TheLastPresentIsTheVisiblePictureWithItsCursor) {
  HeadlessHost h;
  PressGo(h);
  h.stopAfterMs = 100;
  RunVelmor(h);
  ASSERT_TRUE(MouseCursorShown());
  EXPECT_EQ(h.presented, VisibleNow());
  // The arrow's tip is drawn over the picture at the cursor: white where the framebuffer is not.
  const int at = MousePoll.y * PictureWidth + MousePoll.x + 1;
  EXPECT_EQ(h.presented[at + PictureWidth], 15);
  EXPECT_NE(FrameBuffer[at + PictureWidth], 15);
}

TEST(Present, NothingIsPresentedWhileNothingChanges) {
  HeadlessHost h;  // the title screen waits; the pointer never moves
  uint64_t at200 = 0;
  h.onPoll = [&] {
    if (h.NowMs() == 200 && at200 == 0) at200 = h.presents;
  };
  h.stopAfterMs = 1000;
  RunVelmor(h);
  EXPECT_GE(at200, 1u);
  EXPECT_EQ(h.presents, at200);
}

TEST(Present, ACursorMoveAloneIsPresented) {
  HeadlessHost h;
  PressGo(h);
  MouseAt(h, 300, 560, 12, 0);  // inside the strip, between the buttons
  uint64_t before = 0;
  h.onPoll = [&] {
    if (h.NowMs() == 299) before = h.presents;
  };
  h.stopAfterMs = 400;
  RunVelmor(h);
  EXPECT_EQ(h.presents, before + 1);
  EXPECT_EQ(h.presented, VisibleNow());
  EXPECT_EQ(MousePoll.x, 559);
}

TEST(Present, AtMostOnceARefreshWhileTheFigureGrows) {
  HeadlessHost h;
  const int pts[3][2] = {{320, 60}, {40, 330}, {600, 330}};
  StartSelection(h);
  const uint64_t drawingFrom = PlacePoints(h, 200, pts) + 1000;  // right click, the pause, then dots
  RightClick(h, drawingFrom - 1000);
  uint64_t first = 0;
  h.onPoll = [&] {
    if (first == 0 && h.NowMs() >= drawingFrom) first = h.presents;
  };
  h.stopAfterMs = drawingFrom + 1000;
  RunVelmor(h);
  const uint64_t inOneSecond = h.presents - first;
  EXPECT_GE(inOneSecond, 55u);  // every refresh has something new
  EXPECT_LE(inOneSecond, 61u);  // and none comes sooner than a refresh after the last
}

TEST(Present, EachDrawingIsSeenOnceByTheTakeAndOnceByTheQuestion) {
  // The two views of a drawing, the picture taken and the host's next turn, whatever order they come in.
  HeadlessHost h;
  RunProgram(h, [] {
    StartGraphics();
    std::vector<uint8_t> picture(PicturePixels);
    MachineTakePicture(picture.data());
    TakeDrawn();
    EXPECT_FALSE(MachinePictureChanged());

    putpixel(10, 10, 4);
    EXPECT_TRUE(MachinePictureChanged());
    MachineTakePicture(picture.data());  // taken before the question
    EXPECT_EQ(picture[10 * PictureWidth + 10], 4);
    EXPECT_FALSE(MachinePictureChanged());
    EXPECT_TRUE(TakeDrawn());
    EXPECT_FALSE(TakeDrawn());

    putpixel(11, 10, 5);
    EXPECT_TRUE(TakeDrawn());  // asked before the take
    EXPECT_TRUE(MachinePictureChanged());
    MachineTakePicture(picture.data());
    EXPECT_EQ(picture[10 * PictureWidth + 11], 5);
    EXPECT_FALSE(MachinePictureChanged());
    EXPECT_FALSE(TakeDrawn());
  });
}

}  // namespace
