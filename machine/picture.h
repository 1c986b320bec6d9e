// The picture the machine shows: 640 × 350 pixels, each a colour number
// 0..15, and the 16 standard colours. Shared by the graphics surface and the
// hosts that show the picture.
#pragma once
#include <cstdint>

constexpr int PictureWidth = 640;   // pixels
constexpr int PictureHeight = 350;  // pixels
constexpr int PicturePixels = PictureWidth * PictureHeight;

// Colour number 0 (black) to 15 (white) as 0xRRGGBB.
constexpr uint32_t Palette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};
