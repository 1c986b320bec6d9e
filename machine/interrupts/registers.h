// The block of ten 16-bit registers that the software-interrupt service
// hands to the service behind an interrupt, and takes back from it.
#pragma once
#include <cstdint>

struct Registers {
  uint16_t AX, BX, CX, DX, BP, SI, DI, DS, ES, Flags;
};

// Sees a block as it reaches the software-interrupt service (intr.h).
using InterruptWatcher = void (*)(uint8_t number, const Registers& regs);
