// The keys' pointer: the key map, the held arrows' motion by the clock, and
// the one cursor the mouse and the keys share.
#include "hosts/common/key_pointer.h"

#include <algorithm>

namespace {

int ArrowIndex(PointerKey key) {
  switch (key) {
    case PointerKey::Left: return 0;
    case PointerKey::Right: return 1;
    case PointerKey::Up: return 2;
    case PointerKey::Down: return 3;
    default: return -1;
  }
}
constexpr int ArrowDx[4] = {-1, 1, 0, 0}, ArrowDy[4] = {0, 0, -1, 1};

int ButtonKeyBit(PointerKey key) {
  switch (key) {
    case PointerKey::Enter: return 1;
    case PointerKey::Space: return 2;
    case PointerKey::Backspace: return 4;
    case PointerKey::Menu: return 8;
    default: return 0;
  }
}
constexpr uint8_t LeftKeys = 1 | 2, RightKeys = 4 | 8;

// Millionths of a pixel an arrow held heldUs has travelled on its own (after
// its first step): none while still, then an even speed-up to the top speed.
uint64_t TravelMicroPixels(uint64_t heldUs) {
  if (heldUs <= ArrowStillUs) return 0;
  constexpr uint64_t Ramp = ArrowRampEndUs - ArrowStillUs;
  const uint64_t s = heldUs - ArrowStillUs;
  if (s <= Ramp) return ArrowTopSpeed * s * s / (2 * Ramp);
  return ArrowTopSpeed * Ramp / 2 + ArrowTopSpeed * (s - Ramp);
}

}  // namespace

bool PointerTakesKey(PointerKey key, uint8_t mods) {
  if ((mods & (KeyCtrl | KeyAlt | KeySuper)) != 0) return false;
  return ArrowIndex(key) >= 0 || ButtonKeyBit(key) != 0;
}

int ArrowPixels(uint64_t heldUs, int stride) {
  const auto travelled = static_cast<int>(TravelMicroPixels(heldUs) / 1'000'000);
  return stride * (1 + travelled / stride);
}

uint16_t KeyPointer::KeyButtons() const {
  return static_cast<uint16_t>(((buttonKeys_ & LeftKeys) != 0 ? 1 : 0) | ((buttonKeys_ & RightKeys) != 0 ? 2 : 0));
}

bool KeyPointer::Held(PointerKey key) const {
  const int arrow = ArrowIndex(key);
  if (arrow >= 0) return arrows_[arrow].held;
  return (buttonKeys_ & ButtonKeyBit(key)) != 0;
}

void KeyPointer::Emit(uint64_t atUs, int x, int y, bool touch) {
  sent_ = true;
  sentX_ = x;
  sentY_ = y;
  sentButtons_ = static_cast<uint16_t>(mouseButtons_ | KeyButtons());
  MachinePointer(PointerEvent{atUs, x, y, sentButtons_, touch});
}

// A button changed without the pointer moving: the same place as the last
// event, so the driver keeps its cursor where it is shown (also where the
// program has put it since). Before any event, the cursor's own place.
void KeyPointer::EmitButtons(uint64_t atUs) {
  if (static_cast<uint16_t>(mouseButtons_ | KeyButtons()) == sentButtons_ && sent_) return;
  if (!sent_) {
    const CursorPlace c = MachineCursorPosition();
    sentX_ = c.x;
    sentY_ = c.y;
  }
  Emit(atUs, sentX_, sentY_, false);
}

void KeyPointer::Pointer(const PointerEvent& e) {
  Advance(e.atUs);
  const bool moved = !mouseKnown_ || e.x != mouseX_ || e.y != mouseY_;
  mouseKnown_ = true;
  mouseX_ = e.x;
  mouseY_ = e.y;
  mouseButtons_ = e.buttons;
  // A mouse that has not moved since the keys did leaves the cursor to them;
  // a finger is always where it touches.
  if (moved || e.touch || !sent_)
    Emit(clockUs_, e.x, e.y, e.touch);
  else
    Emit(clockUs_, sentX_, sentY_, false);
}

bool KeyPointer::Key(const KeyEvent& e) {
  Advance(e.atUs);
  if (!e.down) {
    if (!Held(e.key)) return false;
    const int arrow = ArrowIndex(e.key);
    if (arrow >= 0) {
      arrows_[arrow].held = false;
    } else {
      buttonKeys_ &= static_cast<uint8_t>(~ButtonKeyBit(e.key));
      EmitButtons(clockUs_);
    }
    return true;
  }
  if (!PointerTakesKey(e.key, e.mods)) return false;
  if (e.repeat || Held(e.key)) return true;  // held already: one press, one click, one step
  const int arrow = ArrowIndex(e.key);
  if (arrow < 0) {
    buttonKeys_ |= static_cast<uint8_t>(ButtonKeyBit(e.key));
    EmitButtons(clockUs_);
    return true;
  }
  Arrow& a = arrows_[arrow];
  a.held = true;
  a.downUs = clockUs_;
  a.stride = (e.mods & KeyShift) != 0 ? ShiftStridePixels : 1;
  a.moved = a.stride;
  const CursorPlace c = MachineCursorPosition();
  Emit(clockUs_, c.x + ArrowDx[arrow] * a.stride, c.y + ArrowDy[arrow] * a.stride, false);
  return true;
}

void KeyPointer::ReleaseAll(uint64_t nowUs) {
  Advance(nowUs);
  for (Arrow& a : arrows_) a.held = false;
  buttonKeys_ = 0;
  if (sent_) EmitButtons(clockUs_);
}

bool KeyPointer::Advance(uint64_t nowUs) {
  clockUs_ = std::max(clockUs_, nowUs);
  int dx = 0, dy = 0;
  for (int i = 0; i < 4; ++i) {
    Arrow& a = arrows_[i];
    if (!a.held) continue;
    const int to = ArrowPixels(clockUs_ - a.downUs, a.stride);
    dx += ArrowDx[i] * (to - a.moved);
    dy += ArrowDy[i] * (to - a.moved);
    a.moved = to;
  }
  if (dx == 0 && dy == 0) return false;
  const CursorPlace c = MachineCursorPosition();
  Emit(clockUs_, c.x + dx, c.y + dy, false);
  return true;
}

uint64_t KeyPointer::NextStepUs() const {
  uint64_t next = NoStepUs;
  for (const Arrow& a : arrows_) {
    if (!a.held) continue;
    // The first time held at which the arrow has gone further than so far.
    uint64_t lo = 0, hi = ArrowRampEndUs + (static_cast<uint64_t>(a.moved) + 2 * a.stride) * 1'000'000 / ArrowTopSpeed;
    while (lo < hi) {
      const uint64_t mid = lo + (hi - lo) / 2;
      if (ArrowPixels(mid, a.stride) > a.moved)
        hi = mid;
      else
        lo = mid + 1;
    }
    next = std::min(next, a.downUs + lo);
  }
  return next;
}
