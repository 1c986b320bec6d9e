// Whether two pictures' rows are the same, eight pixels at a time: the C
// library's memcmp goes a byte at a time on WebAssembly, and a host
// compares every row of the picture at each present.
#pragma once
#include <cstdint>
#include <cstring>

#include "machine/picture.h"

constexpr int PictureRowWords = PictureWidth / 8;  // eight-pixel groups a row
static_assert(PictureWidth % 8 == 0);

// The eight pixels at `pixels` as one number.
inline uint64_t EightPixels(const uint8_t* pixels) {
  uint64_t v;
  std::memcpy(&v, pixels, 8);
  return v;
}

// Whether the PictureWidth pixels at a and b are the same.
inline bool SameRow(const uint8_t* a, const uint8_t* b) {
  uint64_t differ = 0;
  for (int i = 0; i < PictureWidth; i += 8) differ |= EightPixels(a + i) ^ EightPixels(b + i);
  return differ == 0;
}
