// The graphics surface's drawing primitives: opening and closing, settings,
// bars, lines, pixels, ellipses and the flood fill. Text output lives in
// graph_text.cpp.
#include "machine/graphics/graph.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "machine/console/crt.h"
#include "machine/doing.h"
#include "machine/graphics/putpixel.h"
#include "machine/graphics/result_codes.h"
#include "machine/graphics/surface.h"

using namespace machine;

namespace {

void SetDefaults() {
  Surface.viewport = Viewport{};
  Surface.color = 15;
  Surface.fillPattern = SolidFill;
  Surface.fillColor = 15;
  Surface.font = DefaultFont;
  Surface.direction = 0;
  Surface.charSize = 1;
  Surface.horizJustify = 0;
  Surface.vertJustify = 2;
  ViewportChanged();
}

void ClearScreen() {
  std::memset(FrameBuffer, 0, sizeof FrameBuffer);
  SurfaceTouched = true;
}

// Fills screen rectangle [x1..x2] × [y1..y2], already inside the screen.
void FillScreenRect(int x1, int y1, int x2, int y2, uint8_t c) {  // memset: the bytes are colour numbers
  for (int y = y1; y <= y2; ++y) std::memset(FrameBuffer + y * PictureWidth + x1, c, x2 - x1 + 1);
}

}  // namespace

void detectgraph(int& driver, int& mode) {
  driver = CurrentHost().AdapterCode();
  // The adapter's best mode (VGA: 640 × 480); callers pick their own.
  mode = driver == VGA ? 2 : driver == EGA ? EGAHI : 0;
}

void initgraph(int& driver, int& mode, std::string_view /*path: nothing is read from files*/) {
  if (!Surface.driverRegistered) {
    driver = grFileNotFound;
    return;
  }
  if ((driver != EGA && driver != VGA) || mode != EGAHI) {
    driver = grInvalidMode;
    return;
  }
  if (!CurrentHost().OpenWindow()) {
    driver = grNotDetected;
    return;
  }
  Surface.open = true;
  SetDefaults();  // and the clip test with it
  ClearScreen();
  DoingPictureOpened();
  driver = grOk;
}

void setgraphmode(int mode) {
  RequireOpenSurface();
  (void)mode;  // one mode only: 640 × 350, 16 colours
  SetDefaults();
  ClearScreen();
}

void setviewport(int x1, int y1, int x2, int y2, bool clip) {
  RequireOpenSurface();
  // Kept on the screen whatever is asked, so no drawing can leave the framebuffer.
  x1 = std::clamp(x1, 0, PictureWidth - 1);
  x2 = std::clamp(x2, x1, PictureWidth - 1);
  y1 = std::clamp(y1, 0, PictureHeight - 1);
  y2 = std::clamp(y2, y1, PictureHeight - 1);
  Surface.viewport = Viewport{x1, y1, x2, y2, clip};
  ViewportChanged();
}

void closegraph() {
  if (!Surface.open) return;
  Surface.open = false;
  ViewportChanged();
  CurrentHost().CloseWindow();
  DoingPictureClosed();
}

void setcolor(int color) {
  RequireOpenSurface();
  Surface.color = color & 15;
}

void setfillstyle(int pattern, int color) {
  RequireOpenSurface();
  Surface.fillPattern = pattern;
  Surface.fillColor = color & 15;
}

void bar(int x1, int y1, int x2, int y2) {
  RequireOpenSurface();
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const Viewport& v = Surface.viewport;
  x1 += v.left, x2 += v.left, y1 += v.top, y2 += v.top;
  const int lx = v.clip ? v.left : 0, rx = v.clip ? v.right : PictureWidth - 1;
  const int ty = v.clip ? v.top : 0, by = v.clip ? v.bottom : PictureHeight - 1;
  x1 = std::max(x1, lx), x2 = std::min(x2, rx), y1 = std::max(y1, ty), y2 = std::min(y2, by);
  SurfaceTouched = true;
  if (x1 > x2 || y1 > y2) return;
  // Pattern 0 is the empty fill: the background colour.
  FillScreenRect(x1, y1, x2, y2, Surface.fillPattern == 0 ? 0 : static_cast<uint8_t>(Surface.fillColor));
}

void line(int x1, int y1, int x2, int y2) {
  RequireOpenSurface();
  const int c = Surface.color;
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    PlotClipped(x1, y1, c);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x1 += sx;
    if (e2 <= dx) err += dx, y1 += sy;
  }
  SurfaceTouched = true;
}

void bar3d(int x1, int y1, int x2, int y2, int depth, bool top) {
  bar(x1, y1, x2, y2);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  line(x1, y1, x2, y1);
  line(x1, y1, x1, y2);
  line(x2, y1, x2, y2);
  line(x1, y2, x2, y2);
  if (depth <= 0) return;
  // The side face, and the top face when asked for.
  line(x2, y2, x2 + depth, y2 - depth);
  line(x2 + depth, y2 - depth, x2 + depth, y1 - depth);
  if (top) {
    line(x1, y1, x1 + depth, y1 - depth);
    line(x1 + depth, y1 - depth, x2 + depth, y1 - depth);
    line(x2, y1, x2 + depth, y1 - depth);
  }
}

namespace {

// True when the point (dx, dy) off the centre lies on the arc from stangle to
// endangle (degrees, counter-clockwise from the positive x axis, y up).
bool OnArc(int dx, int dy, int stangle, int endangle) {
  if (endangle - stangle >= 360) return true;
  const double deg = std::atan2(-static_cast<double>(dy), static_cast<double>(dx)) * 57.29577951308232;
  const int a = static_cast<int>(deg < 0 ? deg + 360.0 : deg);
  const int s = ((stangle % 360) + 360) % 360;
  const int e = s + (endangle - stangle);
  return (a >= s && a <= e) || (a + 360 >= s && a + 360 <= e);
}

void PlotArcPoint(int cx, int cy, int dx, int dy, int st, int en) {
  if (OnArc(dx, dy, st, en)) PlotClipped(cx + dx, cy + dy, Surface.color);
}

void Plot4(int cx, int cy, int dx, int dy, int st, int en) {
  PlotArcPoint(cx, cy, dx, dy, st, en);
  PlotArcPoint(cx, cy, -dx, dy, st, en);
  PlotArcPoint(cx, cy, dx, -dy, st, en);
  PlotArcPoint(cx, cy, -dx, -dy, st, en);
}

}  // namespace

void ellipse(int x, int y, int stangle, int endangle, int xradius, int yradius) {
  RequireOpenSurface();
  SurfaceTouched = true;
  const int64_t a = std::abs(xradius), b = std::abs(yradius);
  if (a == 0 || b == 0) {  // degenerate: a line through the centre
    for (int64_t d = -a; d <= a; ++d) PlotArcPoint(x, y, static_cast<int>(d), 0, stangle, endangle);
    for (int64_t d = -b; d <= b; ++d) PlotArcPoint(x, y, 0, static_cast<int>(d), stangle, endangle);
    return;
  }
  // Midpoint ellipse, integer only: an 8-connected closed outline that
  // touches (x ± a, y) and (x, y ± b).
  const int64_t a2 = a * a, b2 = b * b;
  int64_t px = 0, py = b;
  int64_t d1 = 4 * b2 - 4 * a2 * b + a2;  // 4 × the decision value
  while (b2 * px <= a2 * py) {            // region 1: slope above -1
    Plot4(x, y, static_cast<int>(px), static_cast<int>(py), stangle, endangle);
    if (d1 < 0) {
      d1 += 4 * b2 * (2 * px + 3);
    } else {
      d1 += 4 * b2 * (2 * px + 3) + 8 * a2 * (1 - py);
      --py;
    }
    ++px;
  }
  // Region 2 from the point reached, down to py = 0.
  int64_t d2 = b2 * (2 * px + 1) * (2 * px + 1) + 4 * a2 * (py - 1) * (py - 1) - 4 * a2 * b2;
  int64_t lastOnAxis = -1;  // the outermost px plotted on the row py = 0
  while (py >= 0) {
    Plot4(x, y, static_cast<int>(px), static_cast<int>(py), stangle, endangle);
    if (py == 0) lastOnAxis = px;
    if (d2 > 0) {
      d2 += 4 * a2 * (3 - 2 * py);
    } else {
      d2 += 8 * b2 * (px + 1) + 4 * a2 * (3 - 2 * py);
      ++px;
    }
    --py;
  }
  // A flat ellipse reaches py = 0 before px reaches a, since region 2 moves px
  // by at most one per row: the rest of the outline runs along the axis row.
  for (int64_t px2 = lastOnAxis + 1; px2 <= a; ++px2) Plot4(x, y, static_cast<int>(px2), 0, stangle, endangle);
}

void circle(int x, int y, int radius) { ellipse(x, y, 0, 360, radius, radius * 7750 / 10000); }

void floodfill(int x, int y, int border) {
  RequireOpenSurface();
  SurfaceTouched = true;
  const Viewport& v = Surface.viewport;
  const int lx = v.clip ? v.left : 0, rx = v.clip ? v.right : PictureWidth - 1;
  const int ty = v.clip ? v.top : 0, by = v.clip ? v.bottom : PictureHeight - 1;
  x += v.left, y += v.top;
  if (x < lx || x > rx || y < ty || y > by) return;
  border &= 15;
  const uint8_t fill = Surface.fillPattern == 0 ? 0 : static_cast<uint8_t>(Surface.fillColor);
  static std::vector<uint8_t> seen;  // pixels already filled, so a fill in the border colour ends
  seen.assign(PictureWidth * PictureHeight, 0);
  auto open = [&](int px, int py) {
    const int i = py * PictureWidth + px;
    return !seen[i] && FrameBuffer[i] != border;
  };
  if (!open(x, y)) return;
  // Scanline fill, 4-connected, with an explicit stack of seeds.
  std::vector<std::pair<int, int>> stack{{x, y}};
  while (!stack.empty()) {
    auto [sx, sy] = stack.back();
    stack.pop_back();
    if (!open(sx, sy)) continue;
    int l = sx, r = sx;
    while (l > lx && open(l - 1, sy)) --l;
    while (r < rx && open(r + 1, sy)) ++r;
    for (int i = l; i <= r; ++i) {
      seen[sy * PictureWidth + i] = 1;
      FrameBuffer[sy * PictureWidth + i] = static_cast<ColourNumber>(fill);
    }
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < ty || ny > by) continue;
      bool inRun = false;
      for (int i = l; i <= r; ++i) {
        const bool o = open(i, ny);
        if (o && !inRun) stack.emplace_back(i, ny);
        inRun = o;
      }
    }
  }
}
