// The host pointer's presses on their way to the program's polls: one state
// a button (Press), moved on by the host's events, the program's screen
// changes and the polls.
#include "machine/mousedriver/pointer_input.h"

#include <algorithm>

#include "machine/clock.h"
#include "machine/host.h"
#include "machine/state.h"

using namespace machine;

namespace {

constexpr int Buttons = 3;

bool Kept(const PointerButton& b) { return b.press == Press::Waiting || b.press == Press::Reported; }

bool Inside(int x, int y, int margin) {
  const MouseDriverState& m = MouseDriver;
  return x >= m.minX - margin && x <= m.maxX + margin && y >= m.minY - margin && y <= m.maxY + margin;
}

// Whether a press not yet let go can count where the program now is.
bool Counts(const PointerButton& b) {
  if (b.touch) return Inside(b.x, b.y, TouchMarginPixels);
  return !b.stale || Inside(b.x, b.y, 0);
}

void MoveCursor(int x, int y) {
  const auto cx = static_cast<int16_t>(std::clamp(x, MouseDriver.minX, MouseDriver.maxX));
  const auto cy = static_cast<int16_t>(std::clamp(y, MouseDriver.minY, MouseDriver.maxY));
  if (cx == MousePoll.x && cy == MousePoll.y) return;
  MousePoll.x = cx;
  MousePoll.y = cy;
  PictureDirty = true;  // the cursor as shown changed
}

// Makes the driver's answer (MousePoll) from the buttons' states: the
// buttons held with no press kept, and the earliest press kept that can
// count, at the place where it was made. Presses made one after another are
// answered one a poll, in order; buttons pressed together are answered
// together. At a poll (`final`), a press that cannot count where the program
// now is gets let go, and its button ignored while held; otherwise it is only
// left out, since the program may yet set limits it lies in. Answers the
// buttons of the press answered (bit 1 left, 2 right, 4 middle).
uint16_t Answer(bool final) {
  PointerState& p = Pointer;
  bool leftOut[Buttons] = {};
  int first = -1;
  for (int b = 0; b < Buttons; ++b) {
    const PointerButton& button = p.button[b];
    if (!Kept(button)) continue;
    if (!Counts(button))
      leftOut[b] = true;
    else if (first < 0 || button.order < p.button[first].order)
      first = b;
  }
  uint16_t chord = 0, buttons = 0;
  for (int b = 0; b < Buttons; ++b) {
    PointerButton& button = p.button[b];
    const auto bit = static_cast<uint16_t>(1u << b);
    if (final && leftOut[b]) button.press = button.down ? Press::Ignored : Press::None;
    if (first >= 0 && Kept(button) && !leftOut[b] && button.order == p.button[first].order) chord |= bit;
    if (button.down && button.press == Press::None) buttons |= bit;
  }
  MousePoll.buttons = static_cast<uint16_t>(buttons | chord);
  if (first >= 0) {
    // A press counts where it was made: where the cursor was shown then; if
    // the program has changed the screen since, or it is a finger's, where
    // the pointer was.
    const PointerButton& press = p.button[first];
    if (press.stale || press.touch)
      MoveCursor(press.x, press.y);
    else
      MoveCursor(press.cursorX, press.cursorY);
  } else {
    MoveCursor(p.placeX, p.placeY);
  }
  return chord;
}

// The reported presses are done: a poll has seen them.
void Settle() {
  for (PointerButton& b : Pointer.button)
    if (b.press == Press::Reported) b.press = Press::None;
}

}  // namespace

void PointerReport(const PointerEvent& e) {
  PointerState& p = Pointer;
  Settle();  // a poll has seen what it reported: a new press of the same button is a new press
  bool pressed[Buttons] = {}, anyDown = false, anyPressed = false, newPress = false;
  for (int b = 0; b < Buttons; ++b) {
    pressed[b] = (e.buttons & (1u << b)) != 0 && !p.button[b].down;
    anyDown = anyDown || p.button[b].down;
    anyPressed = anyPressed || pressed[b];
    newPress = newPress || (pressed[b] && !Kept(p.button[b]));
  }
  const bool lands = e.touch && !anyDown && anyPressed;  // a finger puts the pointer where it lands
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
  if (newPress) ++p.presses;  // buttons pressed at once share their number: a chord
  bool nowDown = false;
  for (int b = 0; b < Buttons; ++b) {
    PointerButton& button = p.button[b];
    if (pressed[b] && !Kept(button)) {
      button.press = Press::Waiting;
      button.x = e.x;
      button.y = e.y;
      button.cursorX = p.placeX;
      button.cursorY = p.placeY;
      button.touch = e.touch;
      button.stale = stale;
      button.order = p.presses;
    }
    button.down = (e.buttons & (1u << b)) != 0;
    if (!button.down && button.press == Press::Ignored) button.press = Press::None;  // counts again at its next press
    nowDown = nowDown || button.down;
  }
  if (!nowDown) p.fingerOutside = false;
  Answer(false);
}

void PointerScreenChanged(bool cursorSet) {
  PointerState& p = Pointer;
  Settle();
  for (PointerButton& b : p.button) {
    if (b.down && b.press == Press::None) b.press = Press::Ignored;  // reported presses belong to the screen before
    b.stale = true;
  }
  const uint64_t now = ClockNowUs();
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
  const uint16_t chord = Answer(true);
  for (int b = 0; b < Buttons; ++b) {
    PointerButton& button = Pointer.button[b];
    if (!Kept(button)) continue;
    button.press = (chord & (1u << b)) != 0 ? Press::Reported : Press::Waiting;
  }
}

bool PointerPressKept() { return std::any_of(std::begin(Pointer.button), std::end(Pointer.button), Kept); }

uint16_t PointerButtonsDown() {
  uint16_t down = 0;
  for (int b = 0; b < Buttons; ++b)
    if (Pointer.button[b].down) down |= static_cast<uint16_t>(1u << b);
  return down;
}
