// Text output's geometry on the headless surface: where the ink lies about the
// point for the nine justifications in both directions and every font, the
// exact cell of the 8 × 8 font, growth with the size, clipping at the viewport,
// the fallback for an unregistered font. (The error stop on a closed surface is
// tested with the other drawing operations.)
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/open_surface.h"
#include "tests/support/whole_machine.h"

namespace {

struct Box {
  int x1 = PictureWidth, y1 = PictureHeight, x2 = -1, y2 = -1;  // screen pixels, ends included
  bool Empty() const { return x2 < x1; }
  int Width() const { return x2 - x1 + 1; }
  int Height() const { return y2 - y1 + 1; }
};

std::vector<uint8_t> Snapshot() { return std::vector<uint8_t>(FrameBuffer, FrameBuffer + sizeof FrameBuffer); }

// The bounds of every pixel that is not black.
Box InkBox() {
  Box b;
  for (int y = 0; y < PictureHeight; ++y)
    for (int x = 0; x < PictureWidth; ++x)
      if (PixelAt(x, y) != 0) {
        b.x1 = std::min(b.x1, x), b.y1 = std::min(b.y1, y);
        b.x2 = std::max(b.x2, x), b.y2 = std::max(b.y2, y);
      }
  return b;
}

const char* const FontNames[5] = {"bitmap", "triplex", "small", "sans serif", "gothic"};

class TextLayout : public OpenSurface {
 protected:
  // Draws `text` alone on a black screen in white and answers its ink's bounds.
  static Box Ink(int font, int dir, int size, int h, int v, int x, int y, std::string_view text) {
    std::memset(FrameBuffer, 0, sizeof FrameBuffer);
    setcolor(15);
    settextstyle(font, dir, size);
    settextjustify(h, v);
    outtextxy(x, y, text);
    return InkBox();
  }
};

constexpr int PX = 320, PY = 175;  // the point the texts are placed about

// For every font, direction and justification: the ink is the same shape,
// moved so that it lies on the side of the point the justification names, and
// the centred placements lie half-way between the others.
TEST_F(TextLayout, NineJustificationsPlaceTheInkAboutThePointInBothDirections) {
  const std::string_view text = "Hg";  // a cap top and a descender
  for (int font = 0; font <= 4; ++font)
    for (int dir = 0; dir <= 1; ++dir)
      for (int size : {1, 3}) {
        SCOPED_TRACE(std::string(FontNames[font]) + " direction " + std::to_string(dir) + " size " +
                     std::to_string(size));
        Box b[3][3];
        for (int h = 0; h < 3; ++h)
          for (int v = 0; v < 3; ++v) {
            b[h][v] = Ink(font, dir, size, h, v, PX, PY, text);
            ASSERT_FALSE(b[h][v].Empty());
            EXPECT_EQ(b[h][v].Width(), b[0][0].Width());
            EXPECT_EQ(b[h][v].Height(), b[0][0].Height());
          }
        for (int v = 0; v < 3; ++v) {
          if (dir == 0) {
            EXPECT_GE(b[0][v].x1, PX);  // left: the text starts at the point
            EXPECT_LT(b[2][v].x2, PX);  // right: it ends there
            EXPECT_LT(b[1][v].x1, PX);  // centre: it straddles the point
            EXPECT_GT(b[1][v].x2, PX);
            EXPECT_NEAR(b[1][v].x1 - b[0][v].x1, (b[2][v].x1 - b[0][v].x1) / 2, 1);
          } else {  // reading upward: the text starts at the point and goes up
            EXPECT_LT(b[0][v].y2, PY);
            EXPECT_GE(b[2][v].y1, PY);
            EXPECT_LT(b[1][v].y1, PY);
            EXPECT_GT(b[1][v].y2, PY);
            EXPECT_NEAR(b[1][v].y1 - b[0][v].y1, (b[2][v].y1 - b[0][v].y1) / 2, 1);
          }
        }
        for (int h = 0; h < 3; ++h) {
          if (dir == 0) {
            EXPECT_LT(b[h][0].y2, PY);  // bottom: the text stands on the point
            EXPECT_GE(b[h][2].y1, PY);  // top: it hangs from it
            EXPECT_LT(b[h][1].y1, PY);
            EXPECT_GT(b[h][1].y2, PY);
            EXPECT_NEAR(b[h][1].y1 - b[h][2].y1, (b[h][0].y1 - b[h][2].y1) / 2, 1);
          } else {  // the top of the letters faces left
            EXPECT_LT(b[h][0].x2, PX);
            EXPECT_GE(b[h][2].x1, PX);
            EXPECT_LT(b[h][1].x1, PX);
            EXPECT_GT(b[h][1].x2, PX);
            EXPECT_NEAR(b[h][1].x1 - b[h][2].x1, (b[h][0].x1 - b[h][2].x1) / 2, 1);
          }
        }
        // Direction 1 is direction 0 turned a quarter: width and height swap.
        if (dir == 1) {
          const Box flat = Ink(font, 0, size, 0, 2, PX, PY, text);
          EXPECT_NEAR(b[0][0].Width(), flat.Height(), 1);
          EXPECT_NEAR(b[0][0].Height(), flat.Width(), 1);
        }
      }
}

// The 8 × 8 font's cell exactly: 8n × 8n per character; centring puts the
// start at x - 4n × length and the cell's top at y - 4n.
TEST_F(TextLayout, BitmapCellsAreExactAtEveryJustification) {
  const std::string_view credit = "C 2026 Velmor developers";  // 24 characters
  for (int size : {1, 2, 3}) {
    SCOPED_TRACE(size);
    const int cell = 8 * size, width = cell * static_cast<int>(credit.size());
    std::memset(FrameBuffer, 0, sizeof FrameBuffer);
    setcolor(15);
    settextstyle(DefaultFont, 0, size);
    settextjustify(0, 2);
    outtextxy(PX - width / 2, PY - cell / 2, credit);
    const auto leftTop = Snapshot();
    const int starts[3] = {PX, PX - width / 2, PX - width}, tops[3] = {PY - cell, PY - cell / 2, PY};
    for (int h = 0; h < 3; ++h)
      for (int v = 0; v < 3; ++v) {
        std::memset(FrameBuffer, 0, sizeof FrameBuffer);
        settextjustify(0, 2);
        outtextxy(starts[h], tops[v], credit);
        const auto wanted = Snapshot();
        std::memset(FrameBuffer, 0, sizeof FrameBuffer);
        settextjustify(h, v);
        outtextxy(PX, PY, credit);
        EXPECT_TRUE(Snapshot() == wanted) << "justify " << h << "," << v;
      }
    // The centred credit line at 320 starts at 320 - 4n × 24: 224 at size 1.
    std::memset(FrameBuffer, 0, sizeof FrameBuffer);
    settextjustify(1, 1);
    outtextxy(PX, PY, credit);
    EXPECT_TRUE(Snapshot() == leftTop);
  }
  // Every glyph row lies in its cell: at size 1 the ink of a full-height
  // character spans at most 8 rows and 8 columns.
  const Box b = Ink(DefaultFont, 0, 1, 0, 2, 100, 100, "|");
  EXPECT_GE(b.y1, 100);
  EXPECT_LE(b.y2, 107);
  EXPECT_GE(b.x1, 100);
  EXPECT_LE(b.x2, 107);
}

// Direction 1 of the bitmap font is direction 0 turned a quarter about the
// point's corner: pixel (x + u, y + v) goes to (x + v, y - 1 - u).
TEST_F(TextLayout, UpwardBitmapTextIsTheHorizontalOneTurned) {
  const std::string_view text = "Go up!";
  std::memset(FrameBuffer, 0, sizeof FrameBuffer);
  setcolor(14);
  settextjustify(0, 2);
  settextstyle(DefaultFont, 0, 2);
  outtextxy(200, 120, text);
  const auto flat = Snapshot();
  std::memset(FrameBuffer, 0, sizeof FrameBuffer);
  settextstyle(DefaultFont, 1, 2);
  outtextxy(200, 320, text);
  int inked = 0;
  for (int v = 0; v < 16; ++v)
    for (int u = 0; u < 16 * static_cast<int>(text.size()); ++u) {
      const uint8_t want = flat[(120 + v) * PictureWidth + 200 + u];
      ASSERT_EQ(PixelAt(200 + v, 320 - 1 - u), want) << "u " << u << " v " << v;
      inked += want != 0;
    }
  EXPECT_GT(inked, 50);
  const Box b = InkBox();
  EXPECT_GE(b.x1, 200);
  EXPECT_LE(b.x2, 215);
  EXPECT_GE(b.y1, 320 - 96);
  EXPECT_LE(b.y2, 319);
}

// Every font grows with the size, and at every size a text stays near its cell.
TEST_F(TextLayout, EveryFontGrowsFromSizeOneToTen) {
  for (int font = 0; font <= 4; ++font)
    for (int dir = 0; dir <= 1; ++dir) {
      SCOPED_TRACE(std::string(FontNames[font]) + " direction " + std::to_string(dir));
      Box previous;
      for (int size = 1; size <= 10; ++size) {
        const Box b = dir == 0 ? Ink(font, 0, size, 0, 2, 5, 5, "Wg") : Ink(font, 1, size, 0, 2, 5, 345, "Wg");
        ASSERT_FALSE(b.Empty()) << size;
        if (size > 1) {
          EXPECT_GE(b.Width(), previous.Width()) << size;
          EXPECT_GE(b.Height(), previous.Height()) << size;
          EXPECT_GT(b.Width() + b.Height(), previous.Width() + previous.Height()) << size;
        }
        EXPECT_LE(std::max(b.Width(), b.Height()), 20 * size) << size;
        previous = b;
      }
    }
}

TEST_F(TextLayout, TextIsDrawnInTheCurrentColourOnly) {
  for (int font = 0; font <= 4; ++font) {
    std::memset(FrameBuffer, 0, sizeof FrameBuffer);
    setcolor(12);
    settextstyle(font, 0, 4);
    settextjustify(0, 2);
    outtextxy(10, 10, "Colour");
    int other = 0, red = 0;
    for (uint8_t c : FrameBuffer) {
      red += c == 12;
      other += c != 12 && c != 0;
    }
    EXPECT_GT(red, 20) << FontNames[font];
    EXPECT_EQ(other, 0) << FontNames[font];
  }
}

// Texts across the viewport's edges are cut exactly there: inside the
// viewport every pixel is as the same texts drawn unclipped make it, outside
// it nothing changes.
TEST_F(TextLayout, TextIsClippedAtTheViewportInEveryFontAndDirection) {
  const int left = 200, top = 100, right = 300, bottom = 160;
  auto drawAcrossTheEdges = [&](int font, int dir, bool clip) {
    setviewport(0, 0, PictureWidth - 1, PictureHeight - 1, true);
    std::memset(FrameBuffer, 7, sizeof FrameBuffer);
    setviewport(left, top, right, bottom, clip);
    setcolor(15);
    settextstyle(font, dir, 6);
    settextjustify(1, 1);  // centred on each corner and each edge's middle
    const int w = right - left, h = bottom - top;
    for (int px : {0, w / 2, w})
      for (int py : {0, h / 2, h}) outtextxy(px, py, "Clip me");
    return Snapshot();
  };
  for (int font = 0; font <= 4; ++font)
    for (int dir = 0; dir <= 1; ++dir) {
      SCOPED_TRACE(std::string(FontNames[font]) + " direction " + std::to_string(dir));
      const auto whole = drawAcrossTheEdges(font, dir, false);
      const auto cut = drawAcrossTheEdges(font, dir, true);
      int inside = 0, outsideInk = 0;
      for (int y = 0; y < PictureHeight; ++y)
        for (int x = 0; x < PictureWidth; ++x) {
          const size_t i = static_cast<size_t>(y) * PictureWidth + x;
          if (x >= left && x <= right && y >= top && y <= bottom) {
            ASSERT_EQ(cut[i], whole[i]) << x << "," << y;
            inside += cut[i] == 15;
          } else {
            ASSERT_EQ(cut[i], 7) << x << "," << y;
            outsideInk += whole[i] == 15;
          }
        }
      EXPECT_GT(inside, 100);
      EXPECT_GT(outsideInk, 100);  // the texts did cross the edges
    }
  setviewport(0, 0, PictureWidth - 1, PictureHeight - 1, true);
}

TEST_F(TextLayout, TextIsPlacedInViewportCoordinates) {
  for (int font = 0; font <= 4; ++font) {
    const Box screen = Ink(font, 0, 2, 0, 2, 150, 90, "Moved");
    setviewport(100, 50, 500, 300, true);
    const Box moved = Ink(font, 0, 2, 0, 2, 50, 40, "Moved");
    setviewport(0, 0, PictureWidth - 1, PictureHeight - 1, true);
    EXPECT_EQ(moved.x1, screen.x1) << FontNames[font];
    EXPECT_EQ(moved.y1, screen.y1) << FontNames[font];
    EXPECT_EQ(moved.x2, screen.x2) << FontNames[font];
    EXPECT_EQ(moved.y2, screen.y2) << FontNames[font];
  }
}

// With clipping off a text may leave the viewport but never the screen; texts
// far off the screen at the largest size change nothing and do not fault.
TEST_F(TextLayout, UnclippedTextStaysOnTheScreen) {
  setviewport(300, 150, 400, 200, false);
  for (int font = 0; font <= 4; ++font)
    for (int dir = 0; dir <= 1; ++dir) {
      std::memset(FrameBuffer, 0, sizeof FrameBuffer);
      setcolor(15);
      settextstyle(font, dir, 10);
      settextjustify(1, 1);
      outtextxy(0, 0, "Wide text");
      const Box b = InkBox();
      EXPECT_LT(b.x1, 300) << FontNames[font];  // beyond the viewport: not clipped there
      std::memset(FrameBuffer, 0, sizeof FrameBuffer);
      for (int x : {-3000, -400, 700, 3000})
        for (int y : {-3000, -400, 700, 3000}) outtextxy(x, y, "Far away");
      EXPECT_TRUE(InkBox().Empty()) << FontNames[font];
    }
  setviewport(0, 0, PictureWidth - 1, PictureHeight - 1, true);
}

// An unregistered stroked font gives font 0 at size 1, in the asked direction.
TEST_F(TextLayout, UnregisteredStrokedFontGivesTheBitmapFontAtSizeOne) {
  const Box bitmap = Ink(DefaultFont, 0, 1, 0, 2, 40, 40, "Fallback");
  ResetTextState();  // nothing registered
  for (int font = TriplexFont; font <= GothicFont; ++font) {
    settextstyle(font, 0, 4);
    EXPECT_EQ(Surface.font, DefaultFont);
    EXPECT_EQ(Surface.charSize, 1);
    const Box b = Ink(font, 0, 4, 0, 2, 40, 40, "Fallback");
    EXPECT_EQ(b.x1, bitmap.x1);
    EXPECT_EQ(b.x2, bitmap.x2);
    EXPECT_EQ(b.y1, bitmap.y1);
    EXPECT_EQ(b.y2, bitmap.y2);
    settextstyle(font, 1, 6);
    EXPECT_EQ(Surface.direction, 1);
    EXPECT_EQ(Surface.charSize, 1);
  }
}

TEST_F(TextLayout, RegisteredFontsAreKeptBySetTextStyle) {
  for (int font = 0; font <= 4; ++font) {
    settextstyle(font, 1, 7);
    EXPECT_EQ(Surface.font, font);
    EXPECT_EQ(Surface.direction, 1);
    EXPECT_EQ(Surface.charSize, 7);
  }
}

TEST_F(TextLayout, OuttextxyMarksTheSurfaceTouched) {
  SurfaceTouched = false;
  settextstyle(TriplexFont, 0, 1);
  outtextxy(10, 10, "x");
  EXPECT_TRUE(SurfaceTouched);
}

}  // namespace
