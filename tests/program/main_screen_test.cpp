// The main screen region by region, the message box and the swatch frames.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "machine/mousedriver/mouse_driver.h"
#include "program/app/app_procedures.h"
#include "program/app/velmor.h"
#include "program/mouse/mouse.h"
#include "tests/support/open_surface.h"
#include "tests/support/reference_picture.h"
#include "tests/support/whole_machine.h"

namespace {

struct Rect {
  int x1, y1, x2, y2;
};

bool OutlineIs(Rect r, int c) {
  for (int x = r.x1; x <= r.x2; ++x)
    if (PixelAt(x, r.y1) != c || PixelAt(x, r.y2) != c) return false;
  for (int y = r.y1; y <= r.y2; ++y)
    if (PixelAt(r.x1, y) != c || PixelAt(r.x2, y) != c) return false;
  return true;
}

Rect SwatchRect(int k) {
  const int c = (k - 1) % 5, r = (k - 1) / 5;
  return {379 + 13 * c, 17 + 4 * r, 388 + 13 * c, 19 + 4 * r};
}
Rect FrameRect(int k) {
  const Rect s = SwatchRect(k);
  return {s.x1 - 1, s.y1 - 1, s.x2 + 1, s.y2 + 1};
}

std::vector<uint8_t> Snapshot() { return std::vector<uint8_t>(FrameBuffer, FrameBuffer + sizeof FrameBuffer); }

}  // namespace

class MainScreen : public OpenSurface {
 protected:
  void SetUp() override {
    OpenSurface::SetUp();
    DrawMainScreen();
  }
};

TEST_F(MainScreen, BoxesHaveWhiteOutlinesAndBlackInteriors) {
  const Rect boxes[] = {{110, 2, 350, 33}, {360, 2, 460, 33}, {5, 35, 634, 347}};
  for (const Rect& b : boxes) EXPECT_TRUE(OutlineIs(b, 15)) << b.x1 << "," << b.y1;
  // The message box and the drawing area are empty until a message is shown.
  EXPECT_EQ(CountColour(0, 111, 3, 349, 32), 239 * 30);
  EXPECT_EQ(CountColour(0, 6, 36, 633, 346), 628 * 311);
}

TEST_F(MainScreen, BackgroundIsGreenAroundTheBoxes) {
  // Strips of background that no box, button or text covers.
  const Rect green[] = {{0, 348, 639, 349}, {0, 35, 4, 347},  {635, 31, 639, 349}, {351, 0, 359, 34},
                        {461, 0, 486, 34},  {110, 0, 460, 1}, {110, 34, 634, 34}};
  for (const Rect& g : green) {
    const int area = (g.x2 - g.x1 + 1) * (g.y2 - g.y1 + 1);
    EXPECT_EQ(CountColour(2, g.x1, g.y1, g.x2, g.y2), area) << g.x1 << "," << g.y1;
  }
}

TEST_F(MainScreen, FifteenSwatchesInTheirColoursAndNoFrames) {
  for (int k = 1; k <= 15; ++k) {
    const Rect s = SwatchRect(k);
    EXPECT_EQ(CountColour(k, s.x1, s.y1, s.x2, s.y2), 30) << k;
    EXPECT_TRUE(OutlineIs(FrameRect(k), 0)) << k;
  }
  EXPECT_EQ(SwatchRect(15).x1, 431);
  EXPECT_EQ(SwatchRect(15).y2, 27);
}

TEST_F(MainScreen, HeadingTitleAndButtonsInkTheirColoursInPlace) {
  EXPECT_GT(CountColour(14, 361, 3, 459, 15), 40);  // "Next Dot Color", yellow
  // Each colour appears nowhere else but in its swatch (30 pixels).
  EXPECT_EQ(CountColour(14), CountColour(14, 361, 3, 459, 15) + 30);
  EXPECT_GT(CountColour(12, 0, 0, 109, 34), 100);  // the title, light red
  EXPECT_EQ(CountColour(12), CountColour(12, 0, 0, 109, 34) + 30);
  EXPECT_GT(CountColour(0, 0, 0, 109, 34), 50);  // its black shadow
  for (Rect b : {Rect{487, 0, 537, 30}, Rect{589, 0, 639, 30}}) {
    EXPECT_GT(CountColour(5, b.x1, b.y1, b.x2, b.y2), 600);                    // magenta fill
    EXPECT_GT(CountColour(15, b.x1 + 12, b.y1 + 8, b.x2 - 12, b.y2 - 8), 15);  // the white label
  }
  // Magenta nowhere but in the ovals and swatch 5.
  EXPECT_EQ(CountColour(5), CountColour(5, 487, 0, 537, 30) + CountColour(5, 589, 0, 639, 30) + 30);
}

TEST_F(MainScreen, OvalOutlinesSpanTheirBoxes) {
  // Exit: centre (614, 15), half sizes 25 and 15, touching all four sides.
  EXPECT_EQ(PixelAt(589, 15), 15);
  EXPECT_EQ(PixelAt(639, 15), 15);
  EXPECT_EQ(PixelAt(614, 0), 15);
  EXPECT_EQ(PixelAt(614, 30), 15);
  // New: centre (512, 15).
  EXPECT_EQ(PixelAt(487, 15), 15);
  EXPECT_EQ(PixelAt(537, 15), 15);
  EXPECT_EQ(PixelAt(512, 0), 15);
  EXPECT_EQ(PixelAt(512, 30), 15);
  // Corners of the boxes lie outside the ellipses: background.
  for (int x : {487, 537, 589, 639})
    for (int y : {0, 30}) EXPECT_EQ(PixelAt(x, y), 2) << x << "," << y;
}

TEST_F(MainScreen, MatchesTheReferencePicture) { ExpectMatchesReference("main_screen"); }

TEST_F(MainScreen, ShowMessageClearsTheBoxAndDrawsInLightCyan) {
  ShowMessage(1);
  const std::vector<uint8_t> one = Snapshot();
  EXPECT_GT(CountColour(11, 111, 3, 349, 32), 100);
  EXPECT_EQ(CountColour(11), CountColour(11, 111, 3, 349, 32) + 30);  // and swatch 11
  ShowMessage(2);
  const std::vector<uint8_t> two = Snapshot();
  EXPECT_NE(one, two);
  // Message 2 after message 1 looks exactly like message 2 on a fresh box.
  DrawMainScreen();
  ShowMessage(2);
  EXPECT_EQ(Snapshot(), two);
  for (int16_t other : {0, 3, -1, 100}) {
    ShowMessage(other);
    EXPECT_EQ(Snapshot(), two) << other;
  }
}

TEST_F(MainScreen, ShowMessageLeavesItsSettingsAndNestsTheCursor) {
  ShowMouse();  // the reset left the cursor hidden once
  ASSERT_TRUE(MouseCursorShown());
  HideMouse();
  ShowMessage(1);
  EXPECT_FALSE(MouseCursorShown());
  ShowMouse();
  EXPECT_TRUE(MouseCursorShown());
  EXPECT_EQ(Surface.color, 11);
  EXPECT_EQ(Surface.fillColor, 0);
  EXPECT_EQ(Surface.font, SmallFont);
  EXPECT_EQ(Surface.charSize, 4);
  EXPECT_EQ(Surface.horizJustify, 0);
  EXPECT_EQ(Surface.vertJustify, 2);
}

TEST_F(MainScreen, FrameSwatchDrawsAndRemovesWithoutTouchingSwatches) {
  const std::vector<uint8_t> before = Snapshot();
  for (int16_t k = 1; k <= 15; ++k) {
    setcolor(15);
    FrameSwatch(k);
    EXPECT_TRUE(OutlineIs(FrameRect(k), 15)) << k;
    EXPECT_EQ(Surface.color, 15);  // the caller's colour stays
    for (int j = 1; j <= 15; ++j) {
      const Rect s = SwatchRect(j);
      ASSERT_EQ(CountColour(j, s.x1, s.y1, s.x2, s.y2), 30) << k << " touched swatch " << j;
    }
    setcolor(0);
    FrameSwatch(k);
    EXPECT_EQ(Snapshot(), before) << k;
  }
}

TEST_F(MainScreen, FrameOfSixteenLiesBelowTheThirdRowAndInBlackChangesNothing) {
  const std::vector<uint8_t> before = Snapshot();
  setcolor(0);
  FrameSwatch(16);
  EXPECT_EQ(Snapshot(), before);
  setcolor(15);
  FrameSwatch(16);
  EXPECT_TRUE(OutlineIs({378, 28, 389, 32}, 15));
}

TEST_F(MainScreen, FramesRemovedAndDrawnNextNeverShareAPixel) {
  // Point selection removes frame k, then draws k + 1: the new frame must be whole.
  for (int16_t k = 1; k < 15; ++k) {
    setcolor(15);
    FrameSwatch(k);
    setcolor(0);
    FrameSwatch(k);
    setcolor(15);
    FrameSwatch(static_cast<int16_t>(k + 1));
    EXPECT_TRUE(OutlineIs(FrameRect(k + 1), 15)) << k;
    setcolor(0);
    FrameSwatch(static_cast<int16_t>(k + 1));
  }
}

TEST_F(MainScreen, FrameSwatchHidesTheCursorWhileDrawing) {
  ShowMouse();
  HideMouse();
  setcolor(15);
  FrameSwatch(3);
  EXPECT_FALSE(MouseCursorShown());  // still hidden by the outer hide
  ShowMouse();
  EXPECT_TRUE(MouseCursorShown());
  FrameSwatch(4);
  EXPECT_TRUE(MouseCursorShown());
}
