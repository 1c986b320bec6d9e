// The icon's drawing: the figure grown by the program on the headless host,
// then laid on its plate.
#include "tools/icon_drawing.h"

#include <algorithm>

#include "hosts/headless/headless_host.h"
#include "machine/console/crt.h"
#include "machine/picture.h"
#include "program/app/app_procedures.h"
#include "program/app/app_state.h"
#include "program/app/velmor.h"
#include "program/mouse/mouse.h"
#include "program/screenkit/screenkit.h"

namespace {

constexpr int Left = 170, Top = 40;   // the square's top-left corner in the picture, pixels
constexpr uint64_t PauseMs = 500;     // the drawing shows the bare points this long first (virtual ms)
constexpr uint64_t DrawMs = 3000;     // virtual time the figure grows (about a million dots per second)
constexpr int NewX = 499, NewY = 10;  // a picture pixel on the strip's New, which ends the drawing
constexpr int BrightOffset = 8;       // colour k + 8 is the bright one of colour k

// Whether pixel (x, y) of a w × h rectangle with corners rounded by r lies
// inside it (by the pixel's centre).
bool InRoundedRect(int x, int y, int w, int h, double r) {
  const double cx = std::clamp(x + 0.5, r, w - r), cy = std::clamp(y + 0.5, r, h - r);
  const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
  return dx * dx + dy * dy <= r * r;
}

// The figure at `size` pixels: colour numbers, row-major, size × size. A
// click on New ends the drawing, so the run returns as the program does (no
// stop from outside, which a build without exception handling could not
// catch); the stop time is only a bound.
std::vector<uint8_t> DrawFigure(int size) {
  HeadlessHost host;
  host.Click(PauseMs + DrawMs, NewX, NewY);
  host.stopAfterMs = PauseMs + DrawMs + 1000;
  RunProgram(host, [size] {
    InitCrt();
    InitMouse();
    StartGraphics();
    PointCount = 3;
    PointX[1] = static_cast<int16_t>(Left + (size - 1) / 2);
    PointY[1] = Top;
    PointX[2] = Left;
    PointY[2] = static_cast<int16_t>(Top + size - 1);
    PointX[3] = static_cast<int16_t>(Left + size - 1);
    PointY[3] = static_cast<int16_t>(Top + size - 1);
    DrawChaos();
  });
  const uint8_t* picture = host.PresentNow();
  std::vector<uint8_t> out(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      out[static_cast<size_t>(y) * size + x] = picture[(Top + y) * PictureWidth + Left + x];
  return out;
}

}  // namespace

// Margin and padding are a sixteenth of the size each.
std::vector<uint8_t> DrawIcon(int size) {
  const int margin = std::max(1, size / 16), pad = std::max(1, size / 16);
  const int plate = size - 2 * margin, figureSize = plate - 2 * pad;
  const int rim = std::max(1, size / 64);
  const double radius = plate / 6.0;
  const std::vector<uint8_t> figure = DrawFigure(figureSize);
  std::vector<uint8_t> icon(static_cast<size_t>(size) * size, IconTransparent);
  for (int y = 0; y < plate; ++y)
    for (int x = 0; x < plate; ++x) {
      if (!InRoundedRect(x, y, plate, plate, radius)) continue;
      const bool inner =
          x >= rim && y >= rim && InRoundedRect(x - rim, y - rim, plate - 2 * rim, plate - 2 * rim, radius - rim);
      uint8_t c = inner ? 0 : 7;  // the black plate, its light grey rim
      const int fx = x - pad, fy = y - pad;
      if (fx >= 0 && fy >= 0 && fx < figureSize && fy < figureSize) {
        const uint8_t dot = figure[static_cast<size_t>(fy) * figureSize + fx];
        if (dot != 0) c = static_cast<uint8_t>(dot + BrightOffset);
      }
      icon[static_cast<size_t>(y + margin) * size + x + margin] = c;
    }
  return icon;
}
