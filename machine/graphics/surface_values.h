// The numbers the graphics surface's operations take: adapter codes and the
// one mode, font numbers, the fill pattern.
#pragma once

// Adapter codes answered by detectgraph, and the one mode used.
constexpr int EGA = 3;
constexpr int VGA = 9;
constexpr int EGAHI = 1;  // mode 1: 640 × 350, 16 colours (same number on EGA and VGA)

// Font numbers for settextstyle.
constexpr int DefaultFont = 0;  // 8 × 8 bitmap
constexpr int TriplexFont = 1;
constexpr int SmallFont = 2;
constexpr int SansSerifFont = 3;
constexpr int GothicFont = 4;

constexpr int SolidFill = 1;
