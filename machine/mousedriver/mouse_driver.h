// The emulated mouse driver behind interrupt 33h: show count, limits,
// position, buttons and the 16 × 16 graphics cursor (functions 0, 1, 2, 3, 4,
// 7, 8, 9). Hosts feed it pointer input through the seam (machine/host.h);
// the visible picture is the framebuffer with its cursor laid over it.
#pragma once
#include <cstdint>

#include "machine/interrupts/registers.h"

void MouseDriverCall(Registers& regs);  // interrupt 33h
void MouseDriverPowerOn();              // the state before any reset

bool MouseCursorShown();
// The visible picture: the framebuffer with the cursor drawn over it, 640 × 350.
void ComposeVisiblePicture(uint8_t* out);
