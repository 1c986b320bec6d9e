// Mouse services: the program's whole contact with the mouse driver, in
// 1-based coordinates (module point (x, y) is screen pixel (x - 1, y - 1)).
#pragma once
#include <cstdint>

#include "machine/interrupts/intr.h"

extern Registers MouseRegs;       // the driver call block, shared by every operation
extern bool MousePresent;         // the reset at start-up answered -1
extern int16_t MouseResetResult;  // what that reset answered
extern uint8_t CursorBuffer[64];  // the last selected shape, in the driver's form

// Start-up: resets the driver once and records whether one answered.
void InitMouse();

int16_t ResetMouse();
void ShowMouse();
void HideMouse();
// The button mask: 1 left, 2 right, 4 middle. Inline: the chaos drawing polls once per dot.
inline uint16_t GetMouse(uint16_t& x, uint16_t& y) {
  MouseRegs.AX = 3;
  intr(0x33, MouseRegs);
  x = static_cast<uint16_t>(MouseRegs.CX + 1);
  y = static_cast<uint16_t>(MouseRegs.DX + 1);
  return MouseRegs.BX;
}
void SetMousePos(uint16_t x, uint16_t y);
void SetMouseWindow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);  // left, top, right, bottom
void SetMouseShape(int16_t n);  // 1 to 11; any other n sends the current buffer again
