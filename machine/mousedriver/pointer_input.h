// How the host pointer's presses reach the program's polls. The program polls
// (it never waits for a press), so the driver keeps every press until a poll
// has seen it:
// - a press that began after the last poll is reported down to the next one,
//   however short it was, at the place where it was made (clamped to the
//   limits); the poll after sees the button as it then is;
// - a press belongs to the screen it was made on: when the program moves the
//   cursor or sets new limits, a press already reported does not count again
//   while it is held, and one not yet reported counts only if the place where
//   it was made, before clamping, lies inside the new limits;
// - a finger that lands outside the limits (beyond a small margin) moves
//   nothing and presses nothing until it is lifted; a mouse is clamped, since
//   the user sees the cursor held at the edge and clicks where it is shown.
#pragma once
#include <cstdint>

struct PointerEvent;

// One button's press that no poll has reported yet.
struct PendingPress {
  int x = 0, y = 0;              // the pointer's place when it was made, screen pixels, unclamped
  int cursorX = 0, cursorY = 0;  // where the cursor was shown then
  bool touch = false;            // made by a finger
  bool stale = false;            // made before the program's last screen change
  uint32_t order = 0;            // presses are numbered as they come
};

struct PointerState {
  uint16_t held = 0;       // buttons held now, as the host last said
  uint16_t pending = 0;    // presses no poll has reported yet
  uint16_t answering = 0;  // the pending press the answer holds
  uint16_t reporting = 0;  // the pending press the last poll was answered with: done at the next
  uint16_t ignored = 0;    // held buttons that count no more until released
  PendingPress press[3];   // by button: left, right, middle
  uint32_t presses = 0;
  int placeX = 0, placeY = 0;  // where the cursor is (within the limits): the pointer's, or where the program put it
  bool pointerKnown = false;
  int pointerX = 0, pointerY = 0;  // the pointer's place as last reported
  bool fingerOutside = false;      // a finger landed outside the limits and is still down
  uint64_t screenChangedUs = 0;    // host clock: the program's last SetMousePos or new limits
  uint64_t cursorSetUs = 0;        // host clock: the program's last SetMousePos
};

constexpr int TouchMarginPixels = 4;  // a finger this close outside the limits still counts (screen pixels)

// The host's report of what the pointer did: MachinePointer (machine/host.h).
// The program moved the cursor (function 4: the driver's position is set
// already) or set new limits (7, 8).
void PointerScreenChanged(bool cursorSet);
// A position poll reached the slow path: the presses the poll before was
// answered with are done.
void PointerPollStarts();
// The answer for this poll is final (MousePoll): the presses it holds are
// done at the next poll.
void PointerPollAnswered();
