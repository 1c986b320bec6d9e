// The emulated mouse driver behind interrupt 33h: show count, limits,
// position, buttons and the 16 × 16 graphics cursor (functions 0, 1, 2, 3, 4,
// 7, 8, 9). Hosts feed it pointer input through the seam (machine/host.h);
// the visible picture is the framebuffer with its cursor laid over it.
#pragma once
#include <cstdint>

#include "machine/interrupts/registers.h"
#include "machine/mousedriver/mouse_poll.h"

struct MouseDriverState {
  int showCount = -1;  // the cursor is on the screen exactly while this is 0
  int minX = 0, maxX = 639, minY = 0, maxY = 349;  // limits, screen pixels
  int hotX = 0, hotY = 0;
  uint16_t shape[32] = {};  // screen mask rows 0..15, then cursor mask rows 0..15
  bool changed = true;      // the visible cursor moved or changed since the host last looked
};
// The position and buttons are in MousePoll (mouse_poll.h).

void MouseDriverCall(Registers& regs);  // interrupt 33h
void MouseDriverPowerOn();              // the state before any reset

bool MouseCursorShown();
// The visible picture: the framebuffer with the cursor drawn over it, 640 × 350.
void ComposeVisiblePicture(uint8_t* out);
