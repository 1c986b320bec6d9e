// The machine's side of the seam: every call a host may make (machine/host.h)
// is defined here, each handing on to the part of the machine it concerns.
#include "machine/host.h"

#include <cstring>

#include "machine/clock.h"
#include "machine/console/crt.h"
#include "machine/drawing_hold.h"
#include "machine/mousedriver/mouse_driver.h"
#include "machine/mousedriver/pointer_input.h"
#include "machine/state.h"
#include "machine/turns.h"

using namespace machine;

void PowerOnMachine(Host& host) { PowerOnParts(host); }

// The press model keeps the presses; a press kept sends the next poll to the
// slow path, where the turns settle it.
void MachinePointer(const PointerEvent& e) {
  NoteInput();
  PointerEvent at = e;
  at.atUs = ClockEventUs(e.atUs);
  PointerReport(at);
  if (PointerPressKept()) PollSoon();
}

CursorPlace MachineCursorPosition() { return {Pointer.placeX, Pointer.placeY}; }

uint64_t MachineNowUs() { return ClockNowUs(); }

uint64_t MachinePollsServed() { return PollsServed(); }

uint32_t MachinePace() { return PaceNow(); }

uint32_t MachinePaceStep(int direction) { return StepPace(direction); }

void MachinePause(bool paused) { PauseDrawing(paused); }

bool MachinePaused() { return Hold.paused; }

void MachineStep() { StepDrawing(); }

bool MachineNewestDot(int& x, int& y) { return NewestDot(x, y); }

bool MachineResting() { return Hold.resting; }

void MachineUserActive() { WakeFromRest(); }

PollAnswer MachineLastSlowAnswer() { return Hold.answer; }

bool MachinePictureChanged() { return SurfaceTouched || PictureDirty; }

void MachineTakePicture(uint8_t* out) {
  FoldDrawn();
  ComposeVisiblePicture(out);
  PictureDirty = false;
}

void MachineCopyDrawing(uint8_t* out) { std::memcpy(out, FrameBuffer, sizeof FrameBuffer); }

void SetWindowCloseHandler(void (*handler)()) { WindowCloseHandler = handler; }

void MachineWindowClosed() {
  if (WindowCloseHandler) WindowCloseHandler();
  Halt(0);
}
