// The host pointer's presses on their way to the program's polls.
#include "machine/mousedriver/pointer_input.h"

#include <algorithm>

#include "machine/host.h"
#include "machine/state.h"
#include "machine/turns.h"

using namespace machine;

namespace {

bool Inside(int x, int y, int margin) {
  const MouseDriverState& m = MouseDriver;
  return x >= m.minX - margin && x <= m.maxX + margin && y >= m.minY - margin && y <= m.maxY + margin;
}

// Whether a press not yet reported can count where the program now is.
bool Counts(const PendingPress& p) {
  if (p.touch) return Inside(p.x, p.y, TouchMarginPixels);
  return !p.stale || Inside(p.x, p.y, 0);
}

void MoveCursor(int x, int y) {
  const auto cx = static_cast<int16_t>(std::clamp(x, MouseDriver.minX, MouseDriver.maxX));
  const auto cy = static_cast<int16_t>(std::clamp(y, MouseDriver.minY, MouseDriver.maxY));
  if (cx == MousePoll.x && cy == MousePoll.y) return;
  MousePoll.x = cx;
  MousePoll.y = cy;
  PictureDirty = true;  // the cursor as shown changed
}

// Makes the driver's answer (MousePoll) from the pointer's state: the
// buttons held, less those that count no more, and the earliest press that
// no poll has seen, at the place where it was made. Presses made one after
// another are answered one a poll, in order; buttons held together are
// answered together. At a poll (`final`), a press that cannot count where
// the program now is gets dropped, and its button ignored while held;
// otherwise it is only left out, since the program may yet set limits it
// lies in.
void Answer(bool final) {
  PointerState& p = Pointer;
  uint16_t leftOut = 0;
  int first = -1;
  for (int b = 0; b < 3; ++b) {
    const auto bit = static_cast<uint16_t>(1u << b);
    if ((p.pending & bit) == 0) continue;
    if (!Counts(p.press[b]))
      leftOut |= bit;
    else if (first < 0 || p.press[b].order < p.press[first].order)
      first = b;
  }
  if (final && leftOut != 0) {
    p.pending &= static_cast<uint16_t>(~leftOut);
    p.ignored |= static_cast<uint16_t>(leftOut & p.held);
  }
  p.answering = 0;
  for (int b = 0; first >= 0 && b < 3; ++b)
    if ((p.pending & ~leftOut & (1u << b)) != 0 && p.press[b].order == p.press[first].order)
      p.answering |= static_cast<uint16_t>(1u << b);
  MousePoll.buttons = static_cast<uint16_t>((p.held & ~p.ignored & ~p.pending & ~leftOut) | p.answering);
  if (first >= 0) {
    // A press counts where it was made: where the cursor was shown then; if
    // the program has changed the screen since, or it is a finger's, where
    // the pointer was.
    const PendingPress& press = p.press[first];
    if (press.stale || press.touch)
      MoveCursor(press.x, press.y);
    else
      MoveCursor(press.cursorX, press.cursorY);
  } else {
    MoveCursor(p.placeX, p.placeY);
  }
  if (p.pending != 0) PollSoon();  // the next poll reports it, and the one after lets it go
}

// The reported presses are done: a poll has seen them.
void Settle() {
  Pointer.pending &= static_cast<uint16_t>(~Pointer.reporting);
  Pointer.reporting = 0;
}

}  // namespace

void MachinePointer(const PointerEvent& e) {
  PointerState& p = Pointer;
  ++Turns.inputs;
  Settle();  // a poll has seen what it reported: a new press of the same button is a new press
  const auto pressed = static_cast<uint16_t>(e.buttons & ~p.held);
  const bool lands = e.touch && p.held == 0 && pressed != 0;  // a finger puts the pointer where it lands
  if (lands) p.fingerOutside = !Inside(e.x, e.y, TouchMarginPixels);
  const bool moved = lands || !p.pointerKnown || e.x != p.pointerX || e.y != p.pointerY;
  p.pointerKnown = true;
  p.pointerX = e.x;
  p.pointerY = e.y;
  // Motion made before the program put the cursor somewhere is old news, and
  // a finger outside the limits moves nothing.
  if (moved && e.atUs >= p.cursorSetUs && !(e.touch && p.fingerOutside)) {
    p.placeX = std::clamp(e.x, MouseDriver.minX, MouseDriver.maxX);
    p.placeY = std::clamp(e.y, MouseDriver.minY, MouseDriver.maxY);
  }
  const bool stale = e.atUs < p.screenChangedUs;
  if (pressed & ~p.pending) ++p.presses;  // buttons pressed at once share their number: a chord
  for (int b = 0; b < 3; ++b) {
    const auto bit = static_cast<uint16_t>(1u << b);
    if ((pressed & bit) == 0 || (p.pending & bit) != 0) continue;
    PendingPress& press = p.press[b];
    press.x = e.x;
    press.y = e.y;
    press.cursorX = p.placeX;
    press.cursorY = p.placeY;
    press.touch = e.touch;
    press.stale = stale;
    press.order = p.presses;
    p.pending |= bit;
  }
  p.held = e.buttons;
  p.ignored &= p.held;  // a released button counts again at its next press
  if (p.held == 0) p.fingerOutside = false;
  Answer(false);
}

void PointerScreenChanged(bool cursorSet) {
  PointerState& p = Pointer;
  Settle();
  p.ignored |= static_cast<uint16_t>(p.held & ~p.pending);  // reported presses belong to the screen before
  for (PendingPress& press : p.press) press.stale = true;
  const uint64_t now = CurrentHost().NowUs();
  p.screenChangedUs = now;
  if (cursorSet) {
    p.cursorSetUs = now;
    p.placeX = MousePoll.x;
    p.placeY = MousePoll.y;
  } else {
    p.placeX = std::clamp(p.placeX, MouseDriver.minX, MouseDriver.maxX);
    p.placeY = std::clamp(p.placeY, MouseDriver.minY, MouseDriver.maxY);
  }
  Answer(false);
}

void PointerPollStarts() {
  Settle();
  Answer(true);  // what the host shows and sees in its turn already follows
}

void PointerPollAnswered() {
  Answer(true);
  Pointer.reporting = Pointer.answering;
}
