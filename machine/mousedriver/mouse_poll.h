// The mouse driver's answer to function 3 (position and buttons), kept apart
// from the rest of the driver so the software interrupt can serve it inline:
// the drawing loop polls once per dot. Only the driver writes it. A poll that
// counts its countdown down to 0 takes the slow path, out of line
// (machine/turns.h): there the host gets its turn, a press waiting for a poll
// is settled, and a watcher of the interrupt, if one is set, sees the block
// (then every poll comes there).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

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
extern MousePollState MousePoll;  // part of the machine's state (machine/machine.h)

void MousePollSlowPath(Registers& r);  // machine/turns.cpp
inline void MousePositionPoll(Registers& r) {
  if (--MousePoll.countdown == 0) [[unlikely]] MousePollSlowPath(r);
#if defined(__wasm__)
  // Three stores: the program's reads of the block then take their values
  // from the loads (in a browser one wide copy draws 5% slower).
  r.BX = MousePoll.buttons;
  r.CX = static_cast<uint16_t>(MousePoll.x);
  r.DX = static_cast<uint16_t>(MousePoll.y);
#else
  // One move: field by field, the compiler merges BX and CX with shifts (4%
  // slower natively).
  std::memcpy(reinterpret_cast<unsigned char*>(&r) + offsetof(Registers, BX),
              reinterpret_cast<const unsigned char*>(&MousePoll) + offsetof(MousePollState, buttons),
              3 * sizeof(uint16_t));  // BX, CX, DX
#endif
}
