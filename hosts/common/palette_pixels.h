// The 16 colours as 32-bit pixels: the one conversion from a colour number
// to what a window, a canvas, a saved picture or an icon holds.
#pragma once
#include <cstdint>

#include "machine/picture.h"

enum class PixelOrder : uint8_t {
  Argb,       // 0xAARRGGBB words (SDL's ARGB8888, the saved picture, the icons)
  RgbaBytes,  // bytes R, G, B, A in memory: 0xAABBGGRR words on a little-endian machine (a canvas's ImageData)
};

// Colour number c (its low 4 bits) as an opaque pixel.
constexpr uint32_t ColourPixel(int c, PixelOrder order = PixelOrder::Argb) {
  const uint32_t rgb = Palette[c & 15];
  if (order == PixelOrder::Argb) return 0xFF000000u | rgb;
  return 0xFF000000u | (rgb & 0xFFu) << 16 | (rgb & 0xFF00u) | (rgb >> 16 & 0xFFu);
}

// All 16, indexed by colour number.
inline void ColourPixels(uint32_t (&out)[16], PixelOrder order = PixelOrder::Argb) {
  for (int c = 0; c < 16; ++c) out[c] = ColourPixel(c, order);
}
