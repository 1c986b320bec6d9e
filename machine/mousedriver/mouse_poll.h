// The mouse driver's answer to function 3 (position and buttons), kept apart
// from the rest of the driver so the software interrupt can serve it inline:
// the drawing loop polls once per dot. Only the driver writes it. A poll that
// counts its countdown down to 0 takes the slow path, out of line: there the
// host gets its turn (once every Host::PollInterval() polls) and a watcher of
// the interrupt, if one is set, sees the block (then every poll comes there).
#pragma once
#include <cstdint>

#include "machine/interrupts/registers.h"

struct MousePollState {
  unsigned countdown = 1;  // polls left until the slow path, at least 1 between polls
  unsigned hostIn = 1;     // while a watcher looks: polls left until the host's turn
  int x = 0, y = 0;      // hot spot, screen pixels
  uint16_t buttons = 0;  // 1 left, 2 right, 4 middle
};
extern MousePollState MousePoll;  // part of the machine's state (machine/machine.h)

void MousePollSlowPath(Registers& r);  // the watcher sees the block; the host takes input, keeps time, presents
inline void MousePositionPoll(Registers& r) {
  if (--MousePoll.countdown == 0) [[unlikely]] MousePollSlowPath(r);
  r.BX = MousePoll.buttons;
  r.CX = static_cast<uint16_t>(MousePoll.x);
  r.DX = static_cast<uint16_t>(MousePoll.y);
}
