// The machine's side of the seam: what a host may do to the machine.
#include "machine/host.h"

#include "machine/console/crt.h"
#include "machine/machine.h"

void MachinePointerAt(int x, int y) { MouseInputMotion(x, y); }
void MachineButtons(uint16_t mask) { MouseInputButtons(mask); }

namespace {

// Hands a drawing seen by SurfaceTouched on to both who look: the picture
// changed, and the program drew since the host last asked.
void FoldTouched() {
  if (!SurfaceTouched) return;
  SurfaceTouched = false;
  PictureDirty = true;
  DrewUnasked = true;
}

}  // namespace

bool MachineDrewSinceLastAsked() {
  FoldTouched();
  const bool drew = DrewUnasked;
  DrewUnasked = false;
  return drew;
}

bool MachinePictureChanged() { return SurfaceTouched || PictureDirty || MouseDriver.changed; }

void MachineTakePicture(uint8_t* out) {
  FoldTouched();
  ComposeVisiblePicture(out);
  PictureDirty = false;
  MouseDriver.changed = false;
}

void SetWindowCloseHandler(void (*handler)()) { WindowCloseHandler = handler; }

void MachineWindowClosed() {
  if (WindowCloseHandler) WindowCloseHandler();
  Halt(0);
}
