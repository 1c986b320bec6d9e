// The emulated mouse driver's state: the cursor (show count, limits, hot
// spot, shape) and the answer to a position poll, kept apart from the rest so
// the software interrupt can serve the poll inline (mouse_poll.h).
#pragma once
#include <cstddef>
#include <cstdint>

#include "machine/interrupts/registers.h"

struct MouseDriverState {
  int showCount = -1;                              // the cursor is on the screen exactly while this is 0
  int minX = 0, maxX = 639, minY = 0, maxY = 349;  // limits, screen pixels
  int hotX = 0, hotY = 0;
  uint16_t shape[32] = {};  // screen mask rows 0..15, then cursor mask rows 0..15
};
struct MousePollState {
  unsigned countdown = 1;  // polls left until the slow path, at least 1 between polls
  // The answer, in the order the block holds it (BX, CX, DX), so a native
  // poll copies it in one move. The driver keeps the position on the screen.
  uint16_t buttons = 0;  // 1 left, 2 right, 4 middle
  int16_t x = 0, y = 0;  // hot spot, screen pixels
};
static_assert(offsetof(Registers, CX) == offsetof(Registers, BX) + 2 &&
                  offsetof(Registers, DX) == offsetof(Registers, BX) + 4,
              "the block holds BX, CX and DX one after another");
static_assert(offsetof(MousePollState, x) == offsetof(MousePollState, buttons) + 2 &&
                  offsetof(MousePollState, y) == offsetof(MousePollState, buttons) + 4,
              "the answer is laid out as BX, CX and DX");
