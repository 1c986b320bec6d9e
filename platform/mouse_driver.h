// The emulated mouse driver behind interrupt 33h: show count, limits,
// position, buttons and the 16 × 16 graphics cursor (functions 0, 1, 2, 3, 4,
// 7, 8, 9). The host feeds it pointer input; presenting and the tests read the
// visible picture, which is the framebuffer with the cursor laid over it.
// Depends on: platform/host.h, platform/surface.h.
#pragma once
#include <cstdint>

#include "platform/registers.h"

struct MouseDriverState {
  int showCount = -1;  // the cursor is on the screen exactly while this is 0
  int x = 0, y = 0;    // hot spot, screen pixels
  int minX = 0, maxX = 639, minY = 0, maxY = 349;
  uint16_t buttons = 0;
  int hotX = 0, hotY = 0;
  uint16_t shape[32] = {};  // screen mask rows 0..15, then cursor mask rows 0..15
  bool changed = true;      // the visible cursor moved or changed since the host last looked
};

extern MouseDriverState MouseDriver;

void MouseDriverCall(Registers& regs);  // interrupt 33h

// Function 3, position and buttons: the hot path, inline. The host is asked
// for input once every PollInterval() polls.
extern int MousePollCountdown;
void MouseHostPollDue();
inline void MousePositionPoll(Registers& r) {
  if (--MousePollCountdown <= 0) MouseHostPollDue();
  r.BX = MouseDriver.buttons;
  r.CX = static_cast<uint16_t>(MouseDriver.x);
  r.DX = static_cast<uint16_t>(MouseDriver.y);
}
void MouseDriverPowerOn();              // the state before any reset (tests)

// Host input: the pointer at picture pixel (x, y), clamped to the limits.
void MouseHostMotion(int x, int y);
void MouseHostButtons(uint16_t mask);

bool MouseCursorShown();
// The visible picture: the framebuffer with the cursor drawn over it, 640 × 350.
void ComposeVisiblePicture(uint8_t* out);
