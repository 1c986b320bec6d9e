// The machine's clock: the host's (NowUs), less the lag a late delay left.
// A host whose delays may end late (a browser's timers) states how late one
// may end and still keep the program on its deadlines
// (Host::DelayLateKeptUs); a delay that ends later than its deadline by no
// more than that sets the machine's clock to the deadline, the host's lead
// kept as the lag, so delays chain on their deadlines and what the program
// times by them (a tone, the pace of point selection) lasts exactly its
// delays. The next wait for input, for a paced batch or for the display's
// refresh puts the clock back on the host's. For every other host the
// machine's clock is the host's.
#pragma once
#include <cstdint>

struct ClockState {
  uint64_t lagUs = 0;        // the machine's clock runs this far behind the host's
  uint64_t lagFromUs = 0;    // host clock: since when lagUs holds
  uint64_t lagBeforeUs = 0;  // the lag before that
  uint64_t lastNowUs = 0;    // the machine's clock never goes back
  uint64_t lastEventUs = 0;  // nor do the pointer events' times
};

// The machine's clock now (µs).
uint64_t ClockNowUs();
// A time on the machine's clock as the host's clock tells it.
uint64_t ClockToHostUs(uint64_t machineUs);
// A host event's time (host clock) on the machine's clock: less the lag in
// force then, in order, and never after now.
uint64_t ClockEventUs(uint64_t hostUs);
// A delay's turn has ended, its deadline on the machine's clock: a late end
// within the host's allowance keeps the deadline.
void ClockDelayEnded(uint64_t deadlineUs);
// The host waits for input or the display: the machine's clock catches up.
void ClockCatchUp();
