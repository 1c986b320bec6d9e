// The run's slices on a host that must give its thread back at every display
// refresh (Host::YieldsAtRefresh: a browser tab, which draws and hears input
// only while the program is suspended). Where the program does not wait (a
// drawing at full pace, a delay already due, the poll after a delay) its run
// is cut into slices that end shortly before the display's next refresh is
// due: then the host gets a turn to yield in (Activity::Yielding), presents
// and waits for that refresh. The margin before the refresh grows when a
// refresh was missed (the slice was too long for the browser's own work in
// that frame) and shrinks back slowly while none is. A slice is counted from
// the refresh that ended the host's last wait, or from the wait's end.
// A paced batch, which changed the picture, waits for the display's next
// refresh rather than for its own time when that comes first: the host then
// wakes once a refresh (presenting), not once a batch, and the batches that
// came due meanwhile are drawn at once (the pace counts every dot from its
// start, so it holds). A batch due after that refresh (under 60 dots/s, a
// resting figure's next burst) waits on until it is due (GiveTurn, turns.h).
#pragma once
#include <cstdint>

constexpr uint64_t MinMarginUs = 600, MaxMarginUs = 8000, StartMarginUs = 1500;
constexpr uint64_t MarginGrowUs = 1000, MarginShrinkUs = 50;
constexpr uint64_t MinSliceUs = 4000;  // the shortest slice

struct SliceState {
  uint64_t endUs = 0;  // host clock: when the current slice ends
  uint64_t marginUs = StartMarginUs;
  bool yielded = false;      // the host's last wait was a yield
  uint64_t yieldedAtUs = 0;  // host clock: when it ended
};

// A turn that will not wait: on a host that yields at each refresh, its
// slice is over. Answers false for every other host.
bool SliceOver();
// The host yields: presents and waits for the display's next refresh; the
// margin follows whether a refresh was missed, and the next slice starts.
void YieldSlice();
// Until when (host clock) a paced batch due at `dueUs` (host clock) waits:
// on a host that yields at each refresh, until half an interval past the
// next refresh (before the first one waited for: an interval and a half),
// whose present ends the wait; otherwise until it is due.
uint64_t PacedWaitUs(uint64_t dueUs);
// The host waited (for input, time or the display) from `fromUs` on its
// clock: the next slice starts from the refresh that ended the wait, or now.
void SliceAfterWait(uint64_t fromUs);
