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
// The press model is told, and tells nothing: the seam (machine/host.cpp)
// hands it the host's events, the driver the program's screen changes, and
// the turns (machine/turns.cpp) each poll's start and answer.
#pragma once
#include <cstdint>

struct PointerEvent;

// Where one button's press stands on its way to the program's polls.
enum class Press : uint8_t {
  None,      // no press to keep: a poll sees the button as the host says it is
  Waiting,   // pressed since a poll last saw the button: the next poll that can count it reports it
  Reported,  // a poll was answered with it: it is done when the next poll starts
  Ignored,   // held from before the program's last screen change: counts no more until released
};

struct PointerButton {
  bool down = false;  // held now, as the host last said
  Press press = Press::None;
  // Of the press kept (Waiting or Reported):
  int x = 0, y = 0;              // the pointer's place when it was made, screen pixels, unclamped
  int cursorX = 0, cursorY = 0;  // where the cursor was shown then
  bool touch = false;            // made by a finger
  bool stale = false;            // made before the program's last screen change
  uint32_t order = 0;            // presses are numbered as they come; a chord shares its number
};

struct PointerState {
  PointerButton button[3];  // left, right, middle (bits 1, 2, 4 of the buttons)
  uint32_t presses = 0;
  int placeX = 0, placeY = 0;  // where the cursor is (within the limits): the pointer's, or where the program put it
  bool pointerKnown = false;
  int pointerX = 0, pointerY = 0;  // the pointer's place as last reported
  bool fingerOutside = false;      // a finger landed outside the limits and is still down
  uint64_t screenChangedUs = 0;    // host clock: the program's last SetMousePos or new limits
  uint64_t cursorSetUs = 0;        // host clock: the program's last SetMousePos
};

constexpr int TouchMarginPixels = 4;  // a finger this close outside the limits still counts (screen pixels)

// What the pointer did (the seam's MachinePointer).
void PointerReport(const PointerEvent& e);
// The program moved the cursor (function 4: the driver's position is set
// already) or set new limits (7, 8).
void PointerScreenChanged(bool cursorSet);
// A position poll reached the slow path: the presses the poll before was
// answered with are done.
void PointerPollStarts();
// The answer for this poll is final (MousePoll): the presses it holds are
// done at the next poll.
void PointerPollAnswered();
// A press is kept that a poll has yet to report or to let go: the next poll
// must come to the slow path.
bool PointerPressKept();
// The buttons held now, as the host last said (1 left, 2 right, 4 middle).
uint16_t PointerButtonsDown();
