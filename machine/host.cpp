// The machine's side of the seam: what a host may do to the machine.
#include "machine/host.h"

#include <cstring>

#include "machine/console/crt.h"
#include "machine/mousedriver/mouse_driver.h"
#include "machine/state.h"
#include "machine/turns.h"

using namespace machine;

bool MachinePictureChanged() { return SurfaceTouched || PictureDirty; }

void MachineTakePicture(uint8_t* out) {
  FoldDrawn();
  ComposeVisiblePicture(out);
  PictureDirty = false;
}

void MachineCopyDrawing(uint8_t* out) { std::memcpy(out, FrameBuffer, sizeof FrameBuffer); }

uint64_t MachinePollsServed() { return PollsServed(); }

CursorPlace MachineCursorPosition() { return {Pointer.placeX, Pointer.placeY}; }

void SetWindowCloseHandler(void (*handler)()) { WindowCloseHandler = handler; }

void MachineWindowClosed() {
  if (WindowCloseHandler) WindowCloseHandler();
  Halt(0);
}
