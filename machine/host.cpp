// The machine's side of the seam: what a host may do to the machine.
#include "machine/host.h"

#include "machine/console/crt.h"
#include "machine/machine.h"

void MachinePointerAt(int x, int y) { MouseInputMotion(x, y); }
void MachineButtons(uint16_t mask) { MouseInputButtons(mask); }

bool MachineDrewSinceLastAsked() {
  const bool drew = SurfaceTouched;
  SurfaceTouched = false;
  PictureDirty = PictureDirty || drew;
  return drew;
}

bool MachinePictureChanged() { return PictureDirty || SurfaceTouched || MouseDriver.changed; }

void MachineTakePicture(uint8_t* out) {
  ComposeVisiblePicture(out);
  PictureDirty = false;
  MouseDriver.changed = false;
}

void SetWindowCloseHandler(void (*handler)()) { WindowCloseHandler = handler; }

void MachineWindowClosed() {
  if (WindowCloseHandler) WindowCloseHandler();
  Halt(0);
}
