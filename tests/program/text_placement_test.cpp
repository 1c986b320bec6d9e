// Every text of the program, drawn with the real fonts where its screen puts
// it, stays in the place left for it: inside its box and clear of box
// outlines, buttons, swatch frames and the other texts. Each text is drawn
// alone on a black screen, with its shadow copy where the screen draws one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "program/app/app_procedures.h"
#include "program/app/velmor.h"
#include "tests/support/open_surface.h"
#include "tests/support/whole_machine.h"

namespace {

struct Rect {
  int x1, y1, x2, y2;  // screen pixels, ends included
};

// The ink of one text: which pixels, and their bounds.
struct Ink {
  std::vector<bool> at = std::vector<bool>(PictureWidth * PictureHeight);
  Rect box{PictureWidth, PictureHeight, -1, -1};
  bool Empty() const { return box.x2 < box.x1; }
  bool Has(int x, int y) const {
    return x >= 0 && x < PictureWidth && y >= 0 && y < PictureHeight && at[y * PictureWidth + x];
  }
  bool Within(Rect r) const { return box.x1 >= r.x1 && box.y1 >= r.y1 && box.x2 <= r.x2 && box.y2 <= r.y2; }
  bool InRow(int y) const {
    for (int x = 0; x < PictureWidth; ++x)
      if (at[y * PictureWidth + x]) return true;
    return false;
  }
};

struct Placed {
  const char* what;
  int font, dir, size, h, v, x, y;
  std::string_view text;
  int shadow;  // offset of the black copy drawn first, pixels; 0: none
};

// Draws the text (and its shadow copy) alone in white on black.
Ink Draw(const Placed& p) {
  std::memset(FrameBuffer, 0, sizeof FrameBuffer);
  setcolor(15);
  settextstyle(p.font, p.dir, p.size);
  settextjustify(p.h, p.v);
  if (p.shadow) outtextxy(p.x + p.shadow, p.y + p.shadow, p.text);
  outtextxy(p.x, p.y, p.text);
  Ink ink;
  for (int y = 0; y < PictureHeight; ++y)
    for (int x = 0; x < PictureWidth; ++x)
      if (PixelAt(x, y) != 0) {
        ink.at[y * PictureWidth + x] = true;
        ink.box = {std::min(ink.box.x1, x), std::min(ink.box.y1, y), std::max(ink.box.x2, x), std::max(ink.box.y2, y)};
      }
  return ink;
}

// Two inks touch when a pixel of one is on or next to (8 neighbours) a pixel of the other.
bool Touch(const Ink& a, const Ink& b) {
  for (int y = a.box.y1; y <= a.box.y2; ++y)
    for (int x = a.box.x1; x <= a.box.x2; ++x) {
      if (!a.Has(x, y)) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (b.Has(x + dx, y + dy)) return true;
    }
  return false;
}

std::string Show(Rect r) {
  return "(" + std::to_string(r.x1) + "," + std::to_string(r.y1) + ")-(" + std::to_string(r.x2) + "," +
         std::to_string(r.y2) + ")";
}

class TextPlacement : public OpenSurface {};

// The main screen's title, palette heading and message lines.
TEST_F(TextPlacement, MainScreenTextsStayInsideTheirBoxes) {
  const struct {
    Placed text;
    Rect limits;
  } cases[] = {
      {{"title", TriplexFont, 0, 4, 0, 2, 3, 0, "Velmor", 2}, {0, 0, 109, 34}},
      {{"palette heading", SmallFont, 0, 4, 0, 2, 371, 2, "Next Dot Color", 0}, {361, 3, 459, 15}},
      {{"message line 1", SmallFont, 0, 4, 0, 2, 120, 7, Messages[1], 0}, {111, 3, 349, 32}},
      {{"message line 2", SmallFont, 0, 4, 0, 2, 120, 19, Messages[2], 0}, {111, 3, 349, 32}},
      {{"message line 3", SmallFont, 0, 4, 0, 2, 120, 7, Messages[3], 0}, {111, 3, 349, 32}},
      {{"message line 4", SmallFont, 0, 4, 0, 2, 120, 19, Messages[4], 0}, {111, 3, 349, 32}},
      // The longest line (37 characters) on either row.
      {{"37 characters, upper row", SmallFont, 0, 4, 0, 2, 120, 7, "button.  Hit right button when done.!", 0},
       {111, 3, 349, 32}},
      {{"37 characters, lower row", SmallFont, 0, 4, 0, 2, 120, 19, "Select  up  to  15  points with left,", 0},
       {111, 3, 349, 32}},
  };
  for (const auto& c : cases) {
    const Ink ink = Draw(c.text);
    ASSERT_FALSE(ink.Empty()) << c.text.what;
    EXPECT_TRUE(ink.Within(c.limits)) << c.text.what << ": ink " << Show(ink.box) << ", room " << Show(c.limits);
  }
}

// The two message lines of a message never share a row of ink, whichever
// line stands above which.
TEST_F(TextPlacement, MessageLinesAreApart) {
  for (int upper = 1; upper <= 4; ++upper)
    for (int lower = 1; lower <= 4; ++lower) {
      const Ink a = Draw({"upper", SmallFont, 0, 4, 0, 2, 120, 7, Messages[upper], 0});
      const Ink b = Draw({"lower", SmallFont, 0, 4, 0, 2, 120, 19, Messages[lower], 0});
      for (int y = 0; y < PictureHeight; ++y)
        EXPECT_FALSE(a.InRow(y) && b.InRow(y)) << "lines " << upper << " and " << lower << " share row " << y;
    }
}

// The button labels lie inside their ovals' interiors, off the outline.
TEST_F(TextPlacement, ButtonLabelsLieInsideTheirOvals) {
  const struct {
    std::string_view label;
    Rect box;
  } buttons[] = {{"New", {487, 0, 537, 30}}, {"Exit", {589, 0, 639, 30}}, {"Go", {295, 290, 344, 320}}};
  for (const auto& b : buttons) {
    const int hw = (b.box.x2 - b.box.x1) / 2, hh = (b.box.y2 - b.box.y1) / 2;
    const int cx = b.box.x1 + hw, cy = b.box.y1 + hh;
    const Ink label = Draw({"label", DefaultFont, 0, 1, 1, 1, cx, cy, b.label, 0});
    ASSERT_FALSE(label.Empty()) << b.label;
    // The oval as the buttons draw it: its outline, and its interior filled.
    std::memset(FrameBuffer, 0, sizeof FrameBuffer);
    setcolor(15);
    ellipse(cx, cy, 0, 360, hw, hh);
    setfillstyle(SolidFill, 5);
    floodfill(cx, cy, 15);
    int outside = 0;
    for (int y = label.box.y1; y <= label.box.y2; ++y)
      for (int x = label.box.x1; x <= label.box.x2; ++x) outside += label.Has(x, y) && PixelAt(x, y) != 5;
    EXPECT_EQ(outside, 0) << b.label << ": ink " << Show(label.box);
    EXPECT_TRUE(label.Within(b.box)) << b.label;
  }
}

// The title screen's texts: on the screen, clear of the Go button's box, and
// none touching another.
TEST_F(TextPlacement, TitleScreenTextsStayApart) {
  const Placed texts[] = {
      {"name", TriplexFont, 0, 6, 1, 1, 320, 35, "Velmor", 2},
      {"version", DefaultFont, 0, 1, 1, 1, 320, 73, "Version 2.0", 2},
      {"credit", DefaultFont, 0, 1, 1, 1, 320, 91, "C 2026 Velmor developers", 2},
      {"tag", DefaultFont, 0, 1, 1, 1, 320, 110, "CHAOS LIKE IT OUGHTA BE!", 2},
      {"logo", SansSerifFont, 1, 10, 0, 0, 105, 300, "TOZ", 2},
      {"subtitle", SansSerifFont, 0, 2, 0, 2, 20, 311, "I n t e r n a t i o n a l", 2},
  };
  const Rect goBox{295, 290, 344, 320};
  std::vector<Ink> inks;
  for (const Placed& p : texts) {
    inks.push_back(Draw(p));
    const Ink& ink = inks.back();
    ASSERT_FALSE(ink.Empty()) << p.what;
    // Not cut at the screen's edge: drawn whole inside it, with a pixel to spare.
    EXPECT_TRUE(ink.Within({1, 1, PictureWidth - 2, PictureHeight - 2})) << p.what << ": ink " << Show(ink.box);
    int onGo = 0;
    for (int y = goBox.y1; y <= goBox.y2; ++y)
      for (int x = goBox.x1; x <= goBox.x2; ++x) onGo += ink.Has(x, y);
    EXPECT_EQ(onGo, 0) << p.what;
  }
  for (size_t i = 0; i < inks.size(); ++i)
    for (size_t j = i + 1; j < inks.size(); ++j)
      EXPECT_FALSE(Touch(inks[i], inks[j])) << texts[i].what << " touches " << texts[j].what;
  // The credit line's first character is where the screen's ring circles it.
  EXPECT_GE(inks[2].box.x1, 224);
  EXPECT_LE(inks[2].box.x1, 226);
}

// The logo reads upward from its point, its letters standing to the left of x 105.
TEST_F(TextPlacement, LogoRisesFromItsPoint) {
  const Ink logo = Draw({"logo", SansSerifFont, 1, 10, 0, 0, 105, 300, "TOZ", 0});
  EXPECT_LT(logo.box.y2, 300);
  EXPECT_LT(logo.box.x2, 105);
  EXPECT_GT(logo.box.y2 - logo.box.y1, logo.box.x2 - logo.box.x1);  // taller than wide
}

}  // namespace
