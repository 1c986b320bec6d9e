// The newest dot marked over a picture a host shows (never the program's
// picture, never a saved one): a ring around the place the machine gives
// (MachineNewestDot), so the eye can follow each jump at slow paces and
// while stepping. The dot itself stays uncovered.
#pragma once
#include <cstdint>

constexpr int NewestDotRingPixels = 4;   // the ring's radius, picture pixels
constexpr uint8_t NewestDotColour = 15;  // white; on a white dot's own colour, yellow

// Draws the ring into `picture` (PicturePixels colour numbers, as
// MachineTakePicture gives them) when the machine knows a newest dot;
// answers whether it did.
bool MarkNewestDot(uint8_t* picture);
// The same at picture pixel (x, y).
void DrawNewestDotRing(uint8_t* picture, int x, int y);
