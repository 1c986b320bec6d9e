// Shadowed text and oval buttons: what they draw and the settings they leave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/screenkit/screenkit.h"
#include "tests/support/open_surface.h"
#include "tests/support/whole_machine.h"

namespace {

// Copies the whole frame buffer, so a picture can still be compared after Clear or a later drawing
// has overwritten the screen.
std::vector<uint8_t> Snapshot() { return std::vector<uint8_t>(FrameBuffer, FrameBuffer + sizeof FrameBuffer); }

// Starts inverted, so the first pixel found sets all four bounds through min and max. If no pixel
// matches, x2 stays below x1, which is how a test recognises an empty box.
struct Box {
  int x1 = PictureWidth, y1 = PictureHeight, x2 = -1, y2 = -1;
};
Box InkOf(int c) {
  Box b;
  for (int y = 0; y < PictureHeight; ++y)
    for (int x = 0; x < PictureWidth; ++x)
      if (PixelAt(x, y) == c)
        b.x1 = std::min(b.x1, x), b.y1 = std::min(b.y1, y), b.x2 = std::max(b.x2, x), b.y2 = std::max(b.y2, y);
  return b;
}

}  // namespace

class Kit : public OpenSurface {
 protected:
  void SetUp() override {
    OpenSurface::SetUp();
    Clear();
  }
  // Light grey ground, so black and white both show.
  static void Clear() {
    // Only the fill settings change here. Text style and justification set before a Clear still
    // hold for the text drawn after it.
    setfillstyle(SolidFill, 7);
    bar(0, 0, 639, 349);
  }
};

TEST_F(Kit, ShadowTextDrawsABlackCopyOffsetUnderTheText) {
  settextstyle(TriplexFont, 0, 4);
  settextjustify(0, 2);
  setcolor(12);
  outtextxy(100, 100, "Chaos");
  const std::vector<uint8_t> text = Snapshot();
  // One offset of each sign: 2 puts the shadow right and below, -3 puts it left and above.
  for (int offset : {2, -3}) {
    Clear();
    ShadowText(100, 100, static_cast<int16_t>(offset), 12, "Chaos");
    EXPECT_EQ(Surface.color, 12);
    int black = 0;
    for (int y = 0; y < PictureHeight; ++y) {
      for (int x = 0; x < PictureWidth; ++x) {
        const bool inText = text[y * PictureWidth + x] == 12;
        if (inText) {
          ASSERT_EQ(PixelAt(x, y), 12) << "the text is drawn over its shadow";
          // The displaced copy of each text pixel must be black, unless the text itself covers
          // that spot.
          const uint8_t under = PixelAt(x + offset, y + offset);
          ASSERT_TRUE(under == 0 || under == 12) << x + offset << "," << y + offset;
        }
        // The reverse check: a black pixel must lead back to a text pixel. With offset -3, black
        // at (97, 107) needs text at (100, 110).
        if (PixelAt(x, y) == 0) {
          ++black;
          ASSERT_EQ(text[(y - offset) * PictureWidth + (x - offset)], 12) << "stray shadow at " << x << "," << y;
        }
      }
    }
    // The check of displaced pixels also accepts the text's colour, so this count makes sure that
    // a shadow really shows.
    EXPECT_GT(black, 50) << offset;
  }
}

TEST_F(Kit, ShadowTextWithNoOffsetShowsOnlyTheText) {
  settextstyle(DefaultFont, 0, 2);
  ShadowText(50, 50, 0, 14, "Dots");
  EXPECT_GT(CountColour(14), 20);
  EXPECT_EQ(CountColour(0), 0);
}

TEST_F(Kit, ShadowTextOfAVerticalTextIsDisplacedLikeAHorizontalOne) {
  settextjustify(0, 0);
  settextstyle(SansSerifFont, 1, 4);
  ShadowText(100, 300, 2, 12, "TOZ");
  const Box text = InkOf(12), shadow = InkOf(0);
  // An empty box would make the comparisons below meaningless, so the test stops here if no text
  // was drawn.
  ASSERT_LE(text.x1, text.x2);
  EXPECT_EQ(shadow.x1, text.x1 + 2);
  EXPECT_EQ(shadow.y2, text.y2 + 2);
  EXPECT_GT(text.y2 - text.y1, text.x2 - text.x1);  // it reads upward: taller than wide
}

TEST_F(Kit, TextsAreCutToEightyCharacters) {
  const std::string longText(100, 'W');
  settextstyle(DefaultFont, 0, 1);
  settextjustify(0, 2);
  ShadowText(0, 100, 1, 15, longText);
  const std::vector<uint8_t> cut = Snapshot();
  Clear();
  ShadowText(0, 100, 1, 15, longText.substr(0, 80));
  EXPECT_EQ(Snapshot(), cut);

  Clear();
  // The label is centred, so its length matters: 80 characters of 8 pixels around x 150 end near
  // 470, while 100 would end near 550.
  OvalButton(100, 100, 200, 150, longText);
  const std::vector<uint8_t> label = Snapshot();
  Clear();
  OvalButton(100, 100, 200, 150, longText.substr(0, 80));
  EXPECT_EQ(Snapshot(), label);
}

TEST_F(Kit, OvalButtonGeometry) {
  struct Case {
    int x1, y1, x2, y2;
    int left, right, top, bottom;  // the outline's span
  } cases[] = {
      {295, 290, 344, 320, 295, 343, 290, 320},  // odd width: column 344 lies outside
      {589, 0, 639, 30, 589, 639, 0, 30},
      {487, 0, 537, 30, 487, 537, 0, 30},
  };
  // Half sizes are whole numbers: a box from 295 to 344 gives 49 / 2 = 24, so the centre is 319
  // and the outline spans 295 to 343. From 589 to 639 the half width is 25 and both ends are
  // reached.
  for (const Case& c : cases) {
    Clear();
    OvalButton(c.x1, c.y1, c.x2, c.y2, "");
    const Box white = InkOf(15);
    EXPECT_EQ(white.x1, c.left) << c.x1;
    EXPECT_EQ(white.x2, c.right) << c.x1;
    EXPECT_EQ(white.y1, c.top) << c.x1;
    EXPECT_EQ(white.y2, c.bottom) << c.x1;
    // The fill stays inside the outline: nothing outside the box changes.
    const Box magenta = InkOf(5);
    EXPECT_GT(magenta.x1, c.left);
    EXPECT_LT(magenta.x2, c.right);
    // Grey, white and magenta must add up to the whole picture, so a pixel of a fourth colour
    // fails this too.
    EXPECT_EQ(CountColour(7), PictureWidth * PictureHeight - CountColour(15) - CountColour(5));
    EXPECT_EQ(PixelAt((c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2), 5);
  }
}

TEST_F(Kit, OvalFillIsBoundedByWhiteAlreadyInside) {
  setcolor(15);
  // The fill starts at the centre and stops at white, so a bar across the full width shuts off the
  // part below it.
  line(295, 309, 344, 309);  // a white bar across the lower half, below the centre (305)
  OvalButton(295, 290, 344, 320, "");
  EXPECT_EQ(PixelAt(319, 300), 5);  // above the bar: filled
  EXPECT_EQ(PixelAt(319, 314), 7);  // below it, cut off from the centre: untouched
}

TEST_F(Kit, OvalLabelWiderThanTheOvalIsDrawnWholeAndCentred) {
  OvalButton(295, 290, 344, 320, "A much longer label");  // 19 characters: 152 pixels
  const Box white = InkOf(15);
  EXPECT_LT(white.x1, 295);
  EXPECT_GT(white.x2, 344);
  // Centred on 319, the label's cells span about 243 to 395. The tolerance of half a cell allows
  // for ink that does not fill the outer cells.
  EXPECT_LE(std::abs((white.x1 + white.x2) / 2 - 319), 4);
}

TEST_F(Kit, OvalButtonLeavesItsSettings) {
  OvalButton(487, 0, 537, 30, "New");
  EXPECT_EQ(Surface.color, 15);
  EXPECT_EQ(Surface.fillPattern, SolidFill);
  // Clear left the fill colour at 7, so the 5 comes from the button.
  EXPECT_EQ(Surface.fillColor, 5);
  EXPECT_EQ(Surface.font, DefaultFont);
  EXPECT_EQ(Surface.direction, 0);
  EXPECT_EQ(Surface.charSize, 1);
  EXPECT_EQ(Surface.horizJustify, 1);
  EXPECT_EQ(Surface.vertJustify, 1);
}
