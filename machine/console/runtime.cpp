// Run-time services: the speaker tone, the delay, the random source and the
// end of the process.
#include <cstdlib>

#include "machine/console/crt.h"
#include "machine/state.h"
#include "machine/turns.h"

using namespace machine;

void sound(uint16_t hertz) {
  if (hertz <= 18) return;  // below the timer's range: nothing changes
  CurrentHost().Tone(hertz, PitClockHz / hertz, ProgramTimeUs());
}

void nosound() { CurrentHost().Tone(0, 0, ProgramTimeUs()); }

void delay(uint16_t milliseconds) {
  if (milliseconds == 0) return;
  MachineDelay(milliseconds);
}

void randomize() {
  const TimeOfDay t = CurrentHost().Clock();
  RandSeed = ((uint32_t{t.seconds} * 256 + t.hundredths) << 16) + uint32_t{t.hours} * 256 + t.minutes;
}

void Halt(int status) {
  CurrentHost().Exit(status & 255);
  std::abort();  // a host's Exit never returns
}
