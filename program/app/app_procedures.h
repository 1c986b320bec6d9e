// The program's own procedures and layout shared between its files: start-up,
// the command loop, the main screen, point selection and the chaos drawing.
// The hosts see none of it (their one header is velmor.h, the entry).
#pragma once
#include <cstdint>
#include <string_view>

void CheckMouse();  // returns only when a mouse driver answered
[[noreturn]] void CommandLoop();
[[noreturn]] void QuitProgram();

// The button strip shared by the ready state and the chaos drawing, in mouse
// coordinates: the cursor window, its start on New, and the click tests.
constexpr uint16_t StripLeft = 487, StripTop = 1, StripRight = 639, StripBottom = 20;
constexpr uint16_t StripStartX = 512, StripStartY = 20;
constexpr uint16_t NewButtonMaxX = 537;   // a left click at MouseX <= this is New
constexpr uint16_t ExitButtonMinX = 589;  // a left click at MouseX >= this is Exit
// The drawing area's interior, screen pixels, ends included: point selection
// and the drawing clear it; the figure grows inside it.
constexpr int16_t AreaLeft = 6, AreaTop = 36, AreaRight = 633, AreaBottom = 346;
// Sets the strip's window, position and arrow while the cursor is hidden.
void EnterButtonStrip();

// Main screen, palette and message area.
extern const std::string_view Messages[5];  // lines 1 to 4; entry 0 unused
void DrawMainScreen();
void ShowMessage(int16_t number);  // 1: lines 1 and 2; any other: lines 3 and 4
void FrameSwatch(int16_t k);       // frame of swatch k, in the current colour

// Point selection.
void SelectPoints();
void Beep();  // 1000 Hz for 100 ms

// The chaos drawing.
void DrawChaos();
void MidPoint(int16_t& nx, int16_t& ny, int16_t x, int16_t y, int16_t v);
