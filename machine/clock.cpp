// The machine's clock: the host's, less the lag a late delay left.
#include "machine/clock.h"

#include <algorithm>

#include "machine/host.h"
#include "machine/state.h"

using namespace machine;

namespace {

// The lag being replaced is kept, one change back, so an event stamped before the change but
// converted after it still gets its own lag.
void SetLag(uint64_t lagUs, uint64_t fromUs) {
  MachineClock.lagBeforeUs = MachineClock.lagUs;
  MachineClock.lagUs = lagUs;
  MachineClock.lagFromUs = fromUs;
}

}  // namespace

uint64_t ClockNowUs() {
  const uint64_t host = CurrentHost().NowUs();
  if (CurrentHost().DelayLateKeptUs() == 0) return host;
  // A lag that has just grown would turn the clock back; the maximum holds it still until the host
  // makes up the difference.
  MachineClock.lastNowUs = std::max(MachineClock.lastNowUs, host > MachineClock.lagUs ? host - MachineClock.lagUs : 0);
  return MachineClock.lastNowUs;
}

uint64_t ClockToHostUs(uint64_t machineUs) { return machineUs + MachineClock.lagUs; }

uint64_t ClockEventUs(uint64_t hostUs) {
  if (CurrentHost().DelayLateKeptUs() == 0) return hostUs;
  const uint64_t lag = hostUs < MachineClock.lagFromUs ? MachineClock.lagBeforeUs : MachineClock.lagUs;
  // The bounds stay in order because the last event was itself capped at an earlier now.
  MachineClock.lastEventUs = std::clamp(hostUs > lag ? hostUs - lag : 0, MachineClock.lastEventUs, ClockNowUs());
  return MachineClock.lastEventUs;
}

void ClockDelayEnded(uint64_t deadlineUs) {
  const uint64_t keptUs = CurrentHost().DelayLateKeptUs();
  if (keptUs == 0) return;
  const uint64_t host = CurrentHost().NowUs();
  // With 500 kept and deadline 1000, host 1300 gives lag 300; host 1600 is too late and gives 0.
  // An early end leaves the lag alone.
  if (host >= deadlineUs) SetLag(host - deadlineUs <= keptUs ? host - deadlineUs : 0, host);
}

void ClockCatchUp() {
  if (CurrentHost().DelayLateKeptUs() == 0) return;
  SetLag(0, CurrentHost().NowUs());
}
