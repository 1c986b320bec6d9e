// The eleven 16 × 16 graphics cursor shapes, numbered 1 to 11. Each is 32
// words: the screen mask rows 0..15, then the cursor mask rows 0..15; in a
// word, bit 15 is the leftmost column. Shape 1 is the arrow, 6 the cross-hair.
#pragma once
#include <cstdint>

constexpr int CursorShapeCount = 11;
constexpr int ArrowCursor = 1;
constexpr int CrossHairCursor = 6;

// Index 0 is unused, so CursorShapes[N] is shape N.
extern const uint16_t CursorShapes[CursorShapeCount + 1][32];
