// The software-interrupt service: hands a block of ten 16-bit registers to the
// service behind an interrupt number and writes them back as it left them.
// Only interrupt 33h (the mouse driver) is served.
#pragma once
#include <cstdint>

#include "machine/interrupts/registers.h"
#include "machine/mousedriver/mouse_poll.h"

void InterruptService(uint8_t number, Registers& regs);

// A watcher (machine::InterruptMonitor, InterruptWatcher in registers.h)
// sees every block as it reaches the service, before the service runs (tests
// record calls); WatchInterrupts sets it, and sends the position polls its way.
void WatchInterrupts(InterruptWatcher watcher);  // nullptr: none

inline void intr(uint8_t number, Registers& regs) {
  // The mouse's position poll comes once per plotted dot: served without a
  // call (its slow path shows it to a watcher).
  if (number == 0x33 && regs.AX == 3) {
    MousePositionPoll(regs);
    return;
  }
  InterruptService(number, regs);
}

// Segment and offset of a block of memory, as a far pointer ES:DX names it
// (far_pointers.cpp).
uint16_t Seg(const void* p);
uint16_t Ofs(const void* p);
