// Whole-program scenarios on the headless backend: script helpers in the
// mouse services' 1-based coordinates, and the common openings of a session.
#pragma once
#include <cstdint>
#include <string>

#include "app/velmor.h"
#include "platform/headless/headless_host.h"
#include "platform/surface.h"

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
