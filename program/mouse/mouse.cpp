// Mouse services: each operation loads the call block, hands it to the driver
// through interrupt 33h and reads its results back. Conversions to and from the
// driver's 0-based pixels are plain 16-bit wrap-around arithmetic; nothing is
// range-tested here.
#include "program/mouse/mouse.h"

#include <cstring>

#include "program/mouse/cursor_shapes.h"

Registers MouseRegs;
bool MousePresent;
int16_t MouseResetResult;
uint8_t CursorBuffer[64];

namespace {

inline void CallDriver() { intr(0x33, MouseRegs); }
inline uint16_t Less1(uint16_t v) { return static_cast<uint16_t>(v - 1); }

}  // namespace

void InitMouse() {
  MouseResetResult = ResetMouse();
  MousePresent = MouseResetResult == -1;
}

int16_t ResetMouse() {
  MouseRegs.AX = 0;
  CallDriver();
  return static_cast<int16_t>(MouseRegs.AX);
}

void ShowMouse() {
  MouseRegs.AX = 1;
  CallDriver();
}

void HideMouse() {
  MouseRegs.AX = 2;
  CallDriver();
}

void SetMousePos(uint16_t x, uint16_t y) {
  MouseRegs.AX = 4;
  MouseRegs.CX = Less1(x);
  MouseRegs.DX = Less1(y);
  CallDriver();
}

void SetMouseWindow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
  MouseRegs.AX = 7;
  MouseRegs.CX = Less1(x1);
  MouseRegs.DX = Less1(x2);
  CallDriver();
  MouseRegs.AX = 8;
  MouseRegs.CX = Less1(y1);
  MouseRegs.DX = Less1(y2);
  CallDriver();
}

void SetMouseShape(int16_t n) {
  if (n >= 1 && n <= CursorShapeCount) {
    // The driver's form: each word low byte first.
    for (int i = 0; i < 32; ++i) {
      CursorBuffer[2 * i] = static_cast<uint8_t>(CursorShapes[n][i]);
      CursorBuffer[2 * i + 1] = static_cast<uint8_t>(CursorShapes[n][i] >> 8);
    }
  }
  MouseRegs.AX = 9;
  MouseRegs.BX = 0;  // hot-spot column
  MouseRegs.CX = 0;  // hot-spot row
  MouseRegs.ES = Seg(CursorBuffer);
  MouseRegs.DX = Ofs(CursorBuffer);
  CallDriver();
}
