// The software-interrupt service.
#include "machine/interrupts/intr.h"

#include <cstdint>

#include "machine/mousedriver/mouse_driver.h"
#include "machine/state.h"

using namespace machine;

// The position poll never comes here: intr() serves it inline.
void InterruptService(uint8_t number, Registers& regs) {
  if (InterruptMonitor) InterruptMonitor(number, regs);
  if (number == 0x33) MouseDriverCall(regs);
}
