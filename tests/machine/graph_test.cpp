// Graphics surface primitives on the headless backend: defaults, bars, lines,
// pixels and clipping, viewports, ellipse outlines and the flood fill; and the
// error stop when drawing on a surface that is not open.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "machine/console/console.h"
#include "tests/support/open_surface.h"
#include "tests/support/whole_machine.h"

namespace {

using Pixels = std::vector<uint8_t>;

Pixels Snapshot() { return Pixels(FrameBuffer, FrameBuffer + PictureWidth * PictureHeight); }

// A background of every colour but white, changing from pixel to pixel.
void PaintBusyBackground() {
  for (int y = 0; y < PictureHeight; ++y)
    for (int x = 0; x < PictureWidth; ++x)
      FrameBuffer[y * PictureWidth + x] = static_cast<ColourNumber>((x * 7 + y * 3) % 15);
}

struct Box {
  int x1, y1, x2, y2;
};

// The smallest box holding every pixel of colour c; x1 > x2 when there is none.
Box BoundsOf(int c) {
  Box b{PictureWidth, PictureHeight, -1, -1};
  for (int y = 0; y < PictureHeight; ++y)
    for (int x = 0; x < PictureWidth; ++x)
      if (PixelAt(x, y) == c) b = {std::min(b.x1, x), std::min(b.y1, y), std::max(b.x2, x), std::max(b.y2, y)};
  return b;
}

int CountChanged(const Pixels& before) {
  int n = 0;
  for (int i = 0; i < PictureWidth * PictureHeight; ++i) n += FrameBuffer[i] != before[i];
  return n;
}

class Graph : public OpenSurface {};

TEST_F(Graph, SetGraphModeClearsAndRestoresEveryDefault) {
  // The fixture's start-up leaves the defaults; spoil all of them, then set the mode again.
  auto expectDefaults = [] {
    EXPECT_EQ(Surface.color, 15);
    EXPECT_EQ(Surface.fillPattern, SolidFill);
    EXPECT_EQ(Surface.fillColor, 15);
    EXPECT_EQ(Surface.font, DefaultFont);
    EXPECT_EQ(Surface.direction, 0);
    EXPECT_EQ(Surface.charSize, 1);
    EXPECT_EQ(Surface.horizJustify, 0);  // left
    EXPECT_EQ(Surface.vertJustify, 2);   // top
    const Viewport& v = Surface.viewport;
    EXPECT_EQ(v.left, 0);
    EXPECT_EQ(v.top, 0);
    EXPECT_EQ(v.right, 639);
    EXPECT_EQ(v.bottom, 349);
    EXPECT_TRUE(v.clip);
    EXPECT_EQ(CountColour(0), PictureWidth * PictureHeight);
  };
  expectDefaults();
  setcolor(3);
  setfillstyle(SolidFill, 4);
  settextstyle(SansSerifFont, 1, 4);
  settextjustify(2, 0);
  setviewport(10, 20, 100, 200, false);
  bar(0, 0, 50, 50);
  putpixel(600, 300, 9);
  setgraphmode(EGAHI);
  expectDefaults();
  // The restored settings are the ones drawing uses: white fill over the whole, clipped screen.
  bar(-5, -5, 700, 400);
  EXPECT_EQ(CountColour(15), PictureWidth * PictureHeight);
}

TEST_F(Graph, BarFillsEndsIncludedWithoutOutline) {
  setcolor(14);
  setfillstyle(SolidFill, 4);
  bar(10, 20, 30, 45);
  EXPECT_EQ(CountColour(4), 21 * 26);
  EXPECT_EQ(CountColour(4, 10, 20, 30, 45), 21 * 26);
  EXPECT_EQ(CountColour(14), 0);
  // A one-pixel bar is one pixel.
  setfillstyle(SolidFill, 9);
  bar(200, 100, 200, 100);
  EXPECT_EQ(CountColour(9), 1);
  EXPECT_EQ(PixelAt(200, 100), 9);
}

TEST_F(Graph, Bar3dOutlinesInTheDrawingColourAndFillsInside) {
  setcolor(14);
  setfillstyle(SolidFill, 4);
  bar3d(10, 20, 30, 45, 0, true);
  // Depth 0: the rectangle's edges only, no side or top face beyond it.
  EXPECT_EQ(CountColour(14), 2 * 21 + 2 * 24);
  EXPECT_EQ(CountColour(14, 10, 20, 30, 20), 21);
  EXPECT_EQ(CountColour(14, 10, 45, 30, 45), 21);
  EXPECT_EQ(CountColour(14, 10, 20, 10, 45), 26);
  EXPECT_EQ(CountColour(14, 30, 20, 30, 45), 26);
  EXPECT_EQ(CountColour(4), 19 * 24);
  EXPECT_EQ(CountColour(4, 11, 21, 29, 44), 19 * 24);
}

struct LineCase {
  int x1, y1, x2, y2;
};

TEST_F(Graph, LineIncludesBothEndsInEitherDirection) {
  const LineCase cases[] = {
      {5, 5, 60, 5},        {60, 5, 5, 5},        // horizontal
      {7, 10, 7, 90},       {7, 90, 7, 10},       // vertical
      {10, 10, 50, 50},     {50, 50, 10, 10},     // diagonal
      {10, 100, 200, 137},  {200, 137, 10, 100},  // shallow
      {300, 10, 321, 200},  {321, 200, 300, 10},  // steep
      {400, 300, 350, 310},                       // shallow, right to left, downward
      {120, 120, 120, 120},                       // a single point
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "line " << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    setgraphmode(EGAHI);
    setcolor(12);
    line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(PixelAt(c.x1, c.y1), 12);
    EXPECT_EQ(PixelAt(c.x2, c.y2), 12);
    // One pixel per step of the longer axis, all inside the line's box.
    const int steps = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
    EXPECT_EQ(CountColour(12), steps + 1);
    EXPECT_EQ(CountColour(12, std::min(c.x1, c.x2), std::min(c.y1, c.y2), std::max(c.x1, c.x2), std::max(c.y1, c.y2)),
              steps + 1);
  }
}

TEST_F(Graph, ViewportOffsetsAndClipsEveryPrimitive) {
  setviewport(100, 50, 199, 149, true);
  putpixel(0, 0, 9);
  EXPECT_EQ(PixelAt(100, 50), 9);
  putpixel(99, 99, 9);
  EXPECT_EQ(PixelAt(199, 149), 9);
  // Just outside each edge of the viewport: nothing.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {100, 0}, {0, 100}, {-1, -1}, {100, 100}}) putpixel(x, y, 9);
  EXPECT_EQ(CountColour(9), 2);

  setgraphmode(EGAHI);
  setviewport(100, 50, 199, 149, true);
  setfillstyle(SolidFill, 3);
  bar(-40, -40, 500, 500);
  EXPECT_EQ(CountColour(3), 100 * 100);
  EXPECT_EQ(CountColour(3, 100, 50, 199, 149), 100 * 100);

  setcolor(14);
  line(-50, 10, 300, 10);
  EXPECT_EQ(CountColour(14), 100);
  EXPECT_EQ(CountColour(14, 100, 60, 199, 60), 100);
}

TEST_F(Graph, PutPixelWithClippingOffStaysOnTheScreen) {
  setviewport(100, 50, 199, 149, false);
  PaintBusyBackground();
  const Pixels before = Snapshot();
  putpixel(-1, 0, 15);  // outside the viewport but on the screen: drawn at (99, 50)
  EXPECT_EQ(PixelAt(99, 50), 15);
  EXPECT_EQ(CountChanged(before), 1);
  // Off the screen on every side: nothing anywhere, no wrap into the next row.
  for (auto [x, y] :
       {std::pair{540, 0}, {-101, 0}, {0, -51}, {0, 300}, {540, 299}, {539, 300}, {-101, -51}, {5000, 5000}})
    putpixel(x, y, 15);
  EXPECT_EQ(CountChanged(before), 1);
  // Bars and lines likewise stop at the screen's edges.
  setfillstyle(SolidFill, 15);
  bar(400, 250, 900, 900);  // screen 500..639 × 300..349
  EXPECT_EQ(CountColour(15, 500, 300, 639, 349), 140 * 50);
  EXPECT_EQ(CountChanged(before), 1 + 140 * 50);
  setcolor(15);
  line(-200, -100, -150, -60);  // screen (-100..-50, -50..-10): wholly off the screen
  line(560, 10, 700, 10);       // screen x 660..800 on row 60: off the right edge
  EXPECT_EQ(CountChanged(before), 1 + 140 * 50);
}

// OvalButton's geometry: centre and half sizes of the box, halved toward zero.
struct OvalCase {
  Box box;
  int cx, cy, a, b;
};

void PrintTo(const OvalCase& c, std::ostream* os) {
  *os << "box " << c.box.x1 << "," << c.box.y1 << "," << c.box.x2 << "," << c.box.y2;
}

class EllipseOutline : public OpenSurface, public ::testing::WithParamInterface<OvalCase> {};

TEST_P(EllipseOutline, SpansTheBoxAndIsClosed) {
  const OvalCase c = GetParam();
  ASSERT_EQ(c.box.x1 + (c.box.x2 - c.box.x1) / 2, c.cx);
  ASSERT_EQ(c.box.y1 + (c.box.y2 - c.box.y1) / 2, c.cy);
  ASSERT_EQ((c.box.x2 - c.box.x1) / 2, c.a);
  ASSERT_EQ((c.box.y2 - c.box.y1) / 2, c.b);

  // On black: the outline's own extent.
  setcolor(15);
  ellipse(c.cx, c.cy, 0, 360, c.a, c.b);
  const Box got = BoundsOf(15);
  EXPECT_EQ(got.x1, c.cx - c.a);
  EXPECT_EQ(got.x2, c.cx + c.a);
  EXPECT_EQ(got.y1, c.cy - c.b);
  EXPECT_EQ(got.y2, c.cy + c.b);
  // It touches its extreme points, left-right and top-bottom symmetric.
  EXPECT_EQ(PixelAt(c.cx - c.a, c.cy), 15);
  EXPECT_EQ(PixelAt(c.cx + c.a, c.cy), 15);
  EXPECT_EQ(PixelAt(c.cx, c.cy - c.b), 15);
  EXPECT_EQ(PixelAt(c.cx, c.cy + c.b), 15);
  for (int dy = 0; dy <= c.b; ++dy)
    for (int dx = 0; dx <= c.a; ++dx) {
      const uint8_t p = PixelAt(c.cx + dx, c.cy + dy);
      ASSERT_EQ(PixelAt(c.cx - dx, c.cy + dy), p) << dx << "," << dy;
      ASSERT_EQ(PixelAt(c.cx + dx, c.cy - dy), p) << dx << "," << dy;
      ASSERT_EQ(PixelAt(c.cx - dx, c.cy - dy), p) << dx << "," << dy;
    }

  // On a busy background without white: a fill from the centre up to white stays in the box.
  setgraphmode(EGAHI);
  PaintBusyBackground();
  setcolor(15);
  ellipse(c.cx, c.cy, 0, 360, c.a, c.b);
  const Pixels before = Snapshot();
  setfillstyle(SolidFill, 5);
  floodfill(c.cx, c.cy, 15);
  int changedInside = 0;
  for (int y = 0; y < PictureHeight; ++y)
    for (int x = 0; x < PictureWidth; ++x) {
      const bool inBox = x >= c.cx - c.a && x <= c.cx + c.a && y >= c.cy - c.b && y <= c.cy + c.b;
      const bool changed = PixelAt(x, y) != before[y * PictureWidth + x];
      if (!inBox) {
        ASSERT_FALSE(changed) << "leak at " << x << "," << y;
      }
      changedInside += changed;
    }
  EXPECT_GT(changedInside, 0);
  EXPECT_EQ(PixelAt(c.cx, c.cy), 5);
}

INSTANTIATE_TEST_SUITE_P(
    OvalButtonBoxes, EllipseOutline,
    ::testing::Values(OvalCase{{589, 0, 639, 30}, 614, 15, 25, 15},      // Exit
                      OvalCase{{487, 0, 537, 30}, 512, 15, 25, 15},      // New
                      OvalCase{{295, 290, 344, 320}, 319, 305, 24, 15},  // Go: column 344 stays untouched
                      OvalCase{{300, 100, 302, 140}, 301, 120, 1, 20},   // tall and thin
                      OvalCase{{100, 170, 400, 174}, 250, 172, 150, 2},  // wide and flat
                      OvalCase{{0, 0, 639, 349}, 319, 174, 319, 174},    // the whole screen
                      OvalCase{{50, 50, 54, 54}, 52, 52, 2, 2}),
    [](const auto& p) {
      const Box& b = p.param.box;
      return "Box_" + std::to_string(b.x1) + "_" + std::to_string(b.y1) + "_" + std::to_string(b.x2) + "_" +
             std::to_string(b.y2);
    });

TEST_F(Graph, EllipseOutlinesOfManySizesReachTheirRadiiAndNeverLeak) {
  // Every pair of half sizes up to 60 × 20, each ellipse filled on a busy background.
  PaintBusyBackground();
  const Pixels background = Snapshot();
  for (int a = 1; a <= 60; ++a)
    for (int b = 1; b <= 20; ++b) {
      std::memcpy(FrameBuffer, background.data(), background.size());
      setcolor(15);
      ellipse(320, 175, 0, 360, a, b);
      ASSERT_EQ(PixelAt(320 - a, 175), 15) << "half sizes " << a << " x " << b;
      ASSERT_EQ(PixelAt(320 + a, 175), 15) << "half sizes " << a << " x " << b;
      ASSERT_EQ(PixelAt(320, 175 - b), 15) << "half sizes " << a << " x " << b;
      ASSERT_EQ(PixelAt(320, 175 + b), 15) << "half sizes " << a << " x " << b;
      ASSERT_EQ(CountColour(15, 320 - a - 5, 175 - b - 5, 320 - a - 1, 175 + b + 5), 0);
      ASSERT_EQ(CountColour(15, 320 + a + 1, 175 - b - 5, 320 + a + 5, 175 + b + 5), 0);
      ASSERT_EQ(CountColour(15, 320 - a, 175 - b - 5, 320 + a, 175 - b - 1), 0);
      ASSERT_EQ(CountColour(15, 320 - a, 175 + b + 1, 320 + a, 175 + b + 5), 0);
      setfillstyle(SolidFill, 5);
      floodfill(320, 175, 15);
      const Box box{320 - a, 175 - b, 320 + a, 175 + b};
      int outside = 0;
      for (int y = 175 - 25; y <= 175 + 25; ++y)
        for (int x = 320 - 65; x <= 320 + 65; ++x)
          if ((x < box.x1 || x > box.x2 || y < box.y1 || y > box.y2) &&
              PixelAt(x, y) != background[y * PictureWidth + x])
            ++outside;
      ASSERT_EQ(outside, 0) << "half sizes " << a << " x " << b;
    }
}

TEST_F(Graph, CircleIsFlattenedForTheNonSquarePixels) {
  struct Case {
    int r, yr;
  };
  for (Case c : {Case{10, 7}, Case{100, 77}, Case{4, 3}, Case{13, 10}}) {
    SCOPED_TRACE(c.r);
    setgraphmode(EGAHI);
    setcolor(11);
    circle(320, 175, c.r);
    const Box got = BoundsOf(11);
    EXPECT_EQ(got.x1, 320 - c.r);
    EXPECT_EQ(got.x2, 320 + c.r);
    EXPECT_EQ(got.y1, 175 - c.yr);
    EXPECT_EQ(got.y2, 175 + c.yr);
  }
}

// A plain 4-connected breadth-first fill, the reference for the surface's fill.
Pixels ReferenceFill(Pixels px, int sx, int sy, int border, int fill, Box region) {
  std::vector<uint8_t> seen(px.size(), 0);
  std::vector<std::pair<int, int>> queue{{sx, sy}};
  auto at = [](int x, int y) { return y * PictureWidth + x; };
  if (px[at(sx, sy)] == border) return px;
  seen[at(sx, sy)] = 1;
  for (size_t i = 0; i < queue.size(); ++i) {
    auto [x, y] = queue[i];
    for (auto [nx, ny] : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}) {
      if (nx < region.x1 || nx > region.x2 || ny < region.y1 || ny > region.y2) continue;
      if (seen[at(nx, ny)] || px[at(nx, ny)] == border) continue;
      seen[at(nx, ny)] = 1;
      queue.emplace_back(nx, ny);
    }
  }
  for (auto [x, y] : queue) px[at(x, y)] = static_cast<uint8_t>(fill);
  return px;
}

TEST_F(Graph, FloodFillMatchesAPlainFillOnRandomMazes) {
  // Random walls of the border colour with other colours between them: regions
  // that turn back up and down, one-pixel passages, diagonal gaps (no way through),
  // and pixels already in the fill colour, which the fill passes through.
  for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    for (int i = 0; i < PictureWidth * PictureHeight; ++i) {
      const unsigned r = rng() % 100;
      FrameBuffer[i] = static_cast<ColourNumber>(r < 38 ? 4 : r % 4 == 0 ? 2 : r % 4 == 1 ? 0 : r % 4 == 2 ? 7 : 9);
    }
    const int sx = 320, sy = 175;
    FrameBuffer[sy * PictureWidth + sx] =
        seed % 2 ? ColourNumber{9} : ColourNumber{0};  // half of the fills start on the fill colour
    FrameBuffer[sy * PictureWidth + sx + 1] = ColourNumber{0};
    const Pixels expected = ReferenceFill(Snapshot(), sx, sy, 4, 9, {0, 0, 639, 349});
    setfillstyle(SolidFill, 9);
    floodfill(sx, sy, 4);
    ASSERT_TRUE(std::memcmp(FrameBuffer, expected.data(), expected.size()) == 0);
  }
}

TEST_F(Graph, FloodFillStopsAtBorderPixelsInsideTheRegion) {
  setcolor(4);
  bar3d(100, 100, 200, 150, 0, false);  // border box, filled white inside
  setfillstyle(SolidFill, 0);
  bar(101, 101, 199, 149);
  putpixel(150, 120, 4);  // an island of border colour
  putpixel(151, 120, 4);
  putpixel(120, 130, 2);                                 // a pixel of another colour: filled like the rest
  for (int x = 130; x <= 170; ++x) putpixel(x, 140, 4);  // a wall with open ends
  const Pixels before = Snapshot();
  setfillstyle(SolidFill, 9);
  floodfill(110, 110, 4);
  for (int y = 0; y < PictureHeight; ++y)
    for (int x = 0; x < PictureWidth; ++x) {
      const bool inside = x > 100 && x < 200 && y > 100 && y < 150;
      const uint8_t was = before[y * PictureWidth + x];
      const uint8_t want = inside && was != 4 ? 9 : was;
      ASSERT_EQ(PixelAt(x, y), want) << x << "," << y;
    }
}

TEST_F(Graph, FloodFillCoversAWholeScreenRegion) {
  // The open screen, then a comb of long fingers: every pixel is reached
  // without a deep recursion (the sanitizer build would stop on a stack overflow).
  setfillstyle(SolidFill, 6);
  floodfill(320, 175, 15);
  EXPECT_EQ(CountColour(6), PictureWidth * PictureHeight);

  setgraphmode(EGAHI);
  setcolor(15);
  for (int x = 1; x < PictureWidth; x += 2) line(x, x % 4 == 1 ? 0 : 1, x, x % 4 == 1 ? 348 : 349);
  const int walls = CountColour(15);
  setfillstyle(SolidFill, 6);
  floodfill(0, 0, 15);
  EXPECT_EQ(CountColour(6), PictureWidth * PictureHeight - walls);
}

TEST_F(Graph, FloodFillEndsWhenTheFillIsTheBorderOrTheSameColour) {
  setcolor(4);
  bar3d(100, 100, 200, 150, 0, false);
  setfillstyle(SolidFill, 1);
  bar(101, 101, 199, 149);
  // The fill colour equals the border: the region becomes border colour, nothing else.
  setfillstyle(SolidFill, 4);
  floodfill(150, 125, 4);
  EXPECT_EQ(CountColour(4, 100, 100, 200, 150), 101 * 51);
  EXPECT_EQ(CountColour(4), 101 * 51);
  // The fill colour equals what is there already (the black outside): nothing changes.
  const Pixels before = Snapshot();
  setfillstyle(SolidFill, 0);
  floodfill(10, 10, 4);
  EXPECT_EQ(CountChanged(before), 0);
  // A seed on a border pixel fills nothing.
  setfillstyle(SolidFill, 9);
  floodfill(100, 100, 4);
  EXPECT_EQ(CountChanged(before), 0);
}

TEST_F(Graph, FloodFillWorksInViewportCoordinatesWithinTheClip) {
  setviewport(100, 100, 199, 179, true);
  setfillstyle(SolidFill, 10);
  floodfill(5, 5, 15);
  EXPECT_EQ(CountColour(10), 100 * 80);
  EXPECT_EQ(CountColour(10, 100, 100, 199, 179), 100 * 80);
}

// Drawing on a surface that is not open stops the process with the surface's message.
struct DrawingCall {
  const char* name;
  void (*draw)();
};

const DrawingCall DrawingCalls[] = {
    {"bar", [] { bar(0, 0, 10, 10); }},
    {"bar3d", [] { bar3d(0, 0, 10, 10, 0, true); }},
    {"line", [] { line(0, 0, 10, 10); }},
    {"putpixel", [] { putpixel(5, 5, 5); }},
    {"ellipse", [] { ellipse(50, 50, 0, 360, 10, 5); }},
    {"circle", [] { circle(50, 50, 10); }},
    {"floodfill", [] { floodfill(5, 5, 15); }},
    {"outtextxy", [] { outtextxy(10, 10, "A"); }},
};

TEST(UnopenedSurface, DrawingBeforeOpeningStopsWithStatusOne) {
  for (const DrawingCall& call : DrawingCalls) {
    SCOPED_TRACE(call.name);
    HeadlessHost host;
    const RunResult r = RunProgram(host, [&call] {
      InitCrt();
      call.draw();
      WriteLn("went on");
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(host.consoleStream, "BGI Error: Graphics not initialized (use InitGraph)\n");
    EXPECT_EQ(Console.RowText(1).substr(0, 51), "BGI Error: Graphics not initialized (use InitGraph)");
    EXPECT_EQ(host.windowOpened, 0);
  }
}

TEST(UnopenedSurface, TheMessageReachesTheTextScreenOfAFreshRun) {
  // Nothing has touched the console yet: the run starts with a blank text screen.
  HeadlessHost host;
  const RunResult r = RunProgram(host, [] { putpixel(0, 0, 1); });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(host.consoleStream, "BGI Error: Graphics not initialized (use InitGraph)\n");
  EXPECT_EQ(Console.RowText(1).substr(0, 52), "BGI Error: Graphics not initialized (use InitGraph) ");
  EXPECT_EQ(Console.row, 2);
  EXPECT_EQ(Console.column, 1);
}

TEST(UnopenedSurface, DrawingAfterClosingStopsWithStatusOne) {
  for (const DrawingCall& call : DrawingCalls) {
    SCOPED_TRACE(call.name);
    HeadlessHost host;
    const RunResult r = RunProgram(host, [&call] {
      InitCrt();
      InitMouse();
      StartGraphics();
      putpixel(1, 1, 1);  // open: drawing works
      closegraph();
      call.draw();
      WriteLn("went on");
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(host.consoleStream, "BGI Error: Graphics not initialized (use InitGraph)\n");
    EXPECT_EQ(host.windowOpened, 1);
    EXPECT_FALSE(host.windowOpen);
  }
}

TEST(UnopenedSurface, ClosingTwiceOrBeforeOpeningDoesNothing) {
  HeadlessHost host;
  const RunResult r = RunProgram(host, [] {
    InitCrt();
    closegraph();  // never opened
    InitMouse();
    StartGraphics();
    closegraph();
    closegraph();
    WriteLn("done");
    Halt(0);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(host.consoleStream, "done\n");
  EXPECT_EQ(host.windowOpened, 1);
  EXPECT_FALSE(host.windowOpen);
}

// Driver images that registration must refuse, each a spoilt copy of the real one.
struct SpoiltImage {
  const char* what;
  void (*spoil)(std::vector<uint8_t>&);
};

std::vector<uint8_t> spoiltImage;

TEST(DriverRegistration, ASpoiltImageIsRefusedAndTheSurfaceNeverOpens) {
  const auto good = DisplayDriverImage();
  ASSERT_GT(good.size(), 24u);
  const SpoiltImage cases[] = {
      {"empty", [](std::vector<uint8_t>& v) { v.clear(); }},
      {"truncated", [](std::vector<uint8_t>& v) { v.resize(v.size() - 1); }},
      {"signature", [](std::vector<uint8_t>& v) { v[0] ^= 0xFF; }},
      {"body byte", [](std::vector<uint8_t>& v) { v.back() ^= 0x01; }},
  };
  for (const SpoiltImage& c : cases) {
    SCOPED_TRACE(c.what);
    spoiltImage.assign(good.begin(), good.end());
    c.spoil(spoiltImage);
    HeadlessHost host;
    const RunResult r = RunProgram(host, [] {
      InitCrt();
      EXPECT_LT(registerbgidriver(spoiltImage), 0);
      int driver = VGA, mode = EGAHI;
      initgraph(driver, mode, "");
      EXPECT_LT(driver, 0);
      EXPECT_FALSE(Surface.open);
      putpixel(0, 0, 1);
      WriteLn("went on");
    });
    EXPECT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(host.consoleStream, "BGI Error: Graphics not initialized (use InitGraph)\n");
    EXPECT_EQ(host.windowOpened, 0);
  }
  // The real image is accepted and opens the surface.
  HeadlessHost host;
  const RunResult r = RunProgram(host, [] {
    EXPECT_GE(registerbgidriver(DisplayDriverImage()), 0);
    int driver = VGA, mode = EGAHI;
    initgraph(driver, mode, "");
    EXPECT_EQ(driver, 0);
    EXPECT_TRUE(Surface.open);
  });
  EXPECT_FALSE(r.exited);
  EXPECT_EQ(host.windowOpened, 1);
}

}  // namespace
