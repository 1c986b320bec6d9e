// The pointer as a host reports it, at the host's time now: a move to
// picture pixel (x, y) with the buttons as they are, or the buttons held
// from now on where the pointer is.
#pragma once
#include <cstdint>

#include "machine/host.h"
#include "machine/mousedriver/pointer_input.h"
#include "tests/support/whole_machine.h"

inline void ReportPointerAt(int x, int y) {
  MachinePointer(PointerEvent{CurrentHost().NowUs(), x, y, PointerButtonsDown(), false});
}
inline void ReportButtons(uint16_t mask) {
  MachinePointer(PointerEvent{CurrentHost().NowUs(), Pointer.pointerX, Pointer.pointerY, mask, false});
}
