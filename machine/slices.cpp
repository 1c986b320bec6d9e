// The run's slices on a host that yields at every display refresh.
#include "machine/slices.h"

#include <algorithm>

#include "machine/clock.h"
#include "machine/host.h"
#include "machine/state.h"

using namespace machine;

namespace {

// `yielded`: the wait ended at a refresh; otherwise one that came during the
// wait (from `waitFromUs`) ended it.
void StartSlice(bool yielded, uint64_t waitFromUs) {
  Host& host = CurrentHost();
  const uint64_t now = host.NowUs();
  const Host::Refresh r = host.LastRefresh();
  const bool wokeAtRefresh = r.known && r.atUs <= now && (yielded || r.atUs >= waitFromUs);
  const uint64_t start = wokeAtRefresh ? r.atUs : now;
  Slices.endUs =
      std::max(now + MinSliceUs, start + r.intervalUs > Slices.marginUs ? start + r.intervalUs - Slices.marginUs : 0);
}

}  // namespace

bool SliceOver() { return CurrentHost().YieldsAtRefresh() && CurrentHost().NowUs() >= Slices.endUs; }

void YieldSlice() {
  Host& host = CurrentHost();
  ClockCatchUp();
  host.Turn(Activity::Yielding, 0);
  StartSlice(true, 0);
  const uint64_t now = host.NowUs();
  if (Slices.yielded) {
    // One refresh a slice; a refresh or more later says the slice was too long.
    const bool missed = 2 * (now - Slices.yieldedAtUs) > 3 * host.LastRefresh().intervalUs;
    Slices.marginUs = missed ? std::min(Slices.marginUs + MarginGrowUs, MaxMarginUs)
                             : std::max(Slices.marginUs - MarginShrinkUs, MinMarginUs);
  }
  Slices.yielded = true;
  Slices.yieldedAtUs = now;
}

uint64_t PacedWaitUs(uint64_t dueUs) {
  Host& host = CurrentHost();
  if (!host.YieldsAtRefresh()) return dueUs;
  const Host::Refresh r = host.LastRefresh();
  const uint64_t now = host.NowUs();
  // Before the first refresh waited for, the next comes within an interval.
  const uint64_t next = !r.known || r.atUs > now || r.intervalUs == 0
                            ? now + r.intervalUs / 2
                            : r.atUs + ((now - r.atUs) / r.intervalUs + 1) * r.intervalUs;
  return std::max(dueUs, next + r.intervalUs / 2);
}

void SliceAfterWait(uint64_t fromUs) {
  if (!CurrentHost().YieldsAtRefresh()) return;
  Slices.yielded = false;
  StartSlice(false, fromUs);
}
