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
#include "machine/mousedriver/poll_answer.h"

inline void MousePositionPoll(Registers& r) {
  if (--machine::MousePoll.countdown == 0) [[unlikely]]
    MousePollSlowPath(r);
#if defined(__wasm__)
  // Three stores: the program's reads of the block then take their values
  // from the loads (in a browser one wide copy draws 5% slower).
  r.BX = machine::MousePoll.buttons;
  r.CX = static_cast<uint16_t>(machine::MousePoll.x);
  r.DX = static_cast<uint16_t>(machine::MousePoll.y);
#else
  // One move: field by field, the compiler merges BX and CX with shifts (4%
  // slower natively).
  std::memcpy(reinterpret_cast<unsigned char*>(&r) + offsetof(Registers, BX),
              reinterpret_cast<const unsigned char*>(&machine::MousePoll) + offsetof(MousePollState, buttons),
              3 * sizeof(uint16_t));  // BX, CX, DX
#endif
}
