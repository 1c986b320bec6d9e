// The keyboard as the pointer ("mouse keys"), for every host: the keys
// become pointer events through MachinePointer and nothing else, so the
// program sees a mouse and every rule of the press model holds for them.
// - An arrow moves the cursor one picture pixel; held, it moves on by the
//   clock, from rest to ArrowTopSpeed within ArrowRampEndUs of its press;
//   with Shift, ShiftStridePixels a step.
// - Enter or Space (and the keypad's Enter) is the left button: down on the
//   key's press, up on its release, so a held key is a held button.
// - Backspace or the Menu key is the right button.
// - The keyboard's own repeats of a held key do nothing (no extra clicks, no
//   extra steps); a key pressed with Ctrl, Alt or Super is not taken (it is
//   some other command); a release is taken whenever its press was.
// - The mouse (or a finger) and the keys share one cursor, whichever moved
//   last places it: arrows move on from the driver's cursor wherever it is
//   (where the mouse left it, or where the program put it, as on Go and
//   New), and a button, from the keys or from a mouse that has not moved,
//   presses where the cursor is.
// A host maps its own key codes to PointerKey, hands every pointer event
// and every key event here in the order they happened, and calls Advance
// when its clock reaches NextStepUs (a held arrow's next pixel).
#pragma once
#include <cstdint>

#include "machine/host.h"

enum class PointerKey : uint8_t { None, Left, Right, Up, Down, Enter, Space, Backspace, Menu };

// The modifiers held with a key (a bit mask).
constexpr uint8_t KeyShift = 1, KeyCtrl = 2, KeyAlt = 4, KeySuper = 8;

struct KeyEvent {
  uint64_t atUs = 0;  // when, on the host's clock (NowUs)
  PointerKey key = PointerKey::None;
  bool down = false;
  bool repeat = false;  // the keyboard repeating a held key
  uint8_t mods = 0;
};

// A held arrow stands still until ArrowStillUs after its press, then speeds
// up evenly to ArrowTopSpeed pixels a second at ArrowRampEndUs, and keeps it.
constexpr uint64_t ArrowStillUs = 150'000, ArrowRampEndUs = 500'000;
constexpr uint64_t ArrowTopSpeed = 300;  // picture pixels a second
constexpr int ShiftStridePixels = 10;    // an arrow's step with Shift
constexpr uint64_t NoStepUs = UINT64_MAX;

// Whether a press of `key` with `mods` is the pointer's.
bool PointerTakesKey(PointerKey key, uint8_t mods);
// How far an arrow held for heldUs has moved the cursor (pixels, its first
// step included), `stride` pixels a step.
int ArrowPixels(uint64_t heldUs, int stride);

class KeyPointer {
 public:
  // What the mouse or a finger did (as for MachinePointer); the buttons the
  // keys hold are added to it.
  void Pointer(const PointerEvent& e);
  // A key's press or release; answers whether the pointer took it.
  bool Key(const KeyEvent& e);
  // Every key let go (the window or page lost the keyboard).
  void ReleaseAll(uint64_t nowUs);
  // Held arrows move the cursor on up to nowUs; answers whether it moved.
  bool Advance(uint64_t nowUs);
  // When a held arrow next moves the cursor (host clock), NoStepUs for never.
  uint64_t NextStepUs() const;

 private:
  struct Arrow {
    bool held = false;
    uint64_t downUs = 0;
    int stride = 1;
    int moved = 0;  // pixels so far
  };
  uint16_t KeyButtons() const;
  void Emit(uint64_t atUs, int x, int y, bool touch);
  void EmitButtons(uint64_t atUs);  // where the cursor is, the buttons as they are now
  bool Held(PointerKey key) const;

  Arrow arrows_[4];          // left, right, up, down
  uint8_t buttonKeys_ = 0;   // Enter, Space, Backspace, Menu held (bits in that order)
  uint64_t clockUs_ = 0;     // the latest time seen; events never go back
  bool mouseKnown_ = false;  // the mouse has reported a place
  int mouseX_ = 0, mouseY_ = 0;
  uint16_t mouseButtons_ = 0;
  bool sent_ = false;          // an event has gone to the machine
  int sentX_ = 0, sentY_ = 0;  // the place it gave
  uint16_t sentButtons_ = 0;
};
