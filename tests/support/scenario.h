// Whole-program scenarios on the headless backend: script helpers in the
// mouse services' 1-based coordinates, and the common openings of a session.
#pragma once
#include <cstdint>
#include <string>

#include "hosts/headless/headless_host.h"
#include "machine/graphics/surface.h"
#include "program/app/app_procedures.h"
#include "program/app/velmor.h"
#include "tests/support/png.h"

// Mouse point (x, y) is picture pixel (x - 1, y - 1).
inline void MouseAt(HeadlessHost& h, uint64_t ms, int mx, int my, uint16_t buttons) {
  h.At(ms, mx - 1, my - 1, buttons);
}
inline void MouseClick(HeadlessHost& h, uint64_t ms, int mx, int my, uint16_t buttons = 1) {
  h.Click(ms, mx - 1, my - 1, buttons);
}
// A press seen by exactly one poll of a busy loop (the title screen, the ready state, a drawing).
inline void MouseTap(HeadlessHost& h, uint64_t ms, int mx, int my, uint16_t buttons = 1) {
  h.Press(ms, mx - 1, my - 1, buttons, h.pollCostUs);
}

// Go is pressed at 10 ms and released at once: the main screen and the ready state follow.
constexpr uint64_t GoAtMs = 10;
inline void PressGo(HeadlessHost& h) { MouseTap(h, GoAtMs, 320, 310); }

inline RunResult RunVelmor(HeadlessHost& h) { return RunProgram(h, VelmorMain); }

inline uint8_t Pixel(int x, int y) { return PixelAt(x, y); }

// Writes the visible picture to the build folder for a person to look at.
inline void SaveShot(const std::string& name) { WriteVisiblePng(std::string(VELMOR_BUILD_DIR) + "/" + name + ".png"); }

// New in the button strip, seen by one poll of the ready state or a drawing.
inline void TapNew(HeadlessHost& h, uint64_t ms) { MouseTap(h, ms, StripStartX, 10); }
inline void TapExit(HeadlessHost& h, uint64_t ms) { MouseTap(h, ms, (ExitButtonMinX + StripRight) / 2, 10); }
// Go, then New at 20 ms: point selection shows its cross-hair at about 120 ms.
inline void StartSelection(HeadlessHost& h) {
  PressGo(h);
  TapNew(h, 20);
}
constexpr uint64_t SelectionReadyMs = 150;
// A click during point selection whose stored point will be (x, y): the
// cross-hair's hot spot at mouse (x - 7, y - 7), picture pixel (x - 8, y - 8).
inline void PlacePointAt(HeadlessHost& h, uint64_t ms, int x, int y) { h.Click(ms, x - 8, y - 8, 1); }
// Clicks at 400 ms intervals from `fromMs`, each seen by exactly one poll;
// returns the time after the last.
template <size_t N>
uint64_t PlacePoints(HeadlessHost& h, uint64_t fromMs, const int (&xy)[N][2]) {
  for (size_t i = 0; i < N; ++i) PlacePointAt(h, fromMs + 400 * i, xy[i][0], xy[i][1]);
  return fromMs + 400 * N;
}
inline void RightClick(HeadlessHost& h, uint64_t ms) { h.Click(ms, 300, 200, 2); }
// A triangle's three points, then the drawing: it starts plotting about
// 650 ms after the right click; returns a time (ms) after that.
inline uint64_t TriangleToDrawing(HeadlessHost& h) {
  const int pts[3][2] = {{100, 330}, {560, 330}, {330, 50}};
  StartSelection(h);
  const uint64_t end = PlacePoints(h, 200, pts);
  RightClick(h, end);
  return end + 1000;
}
