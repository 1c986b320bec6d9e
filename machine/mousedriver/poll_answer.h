// The mouse driver's answer to a position poll and its countdown to the slow
// path, and no more, for the inline poll (mouse_poll.h). Part of the
// machine's state (machine/state.h includes it); only the driver writes it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "machine/interrupts/registers.h"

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

namespace machine {
extern MousePollState MousePoll;
}  // namespace machine

// The position poll's countdown ran out: the machine's turns (machine/turns.cpp).
void MousePollSlowPath(Registers& r);
