// Reading the images compiled into the machine (the display driver, the
// stroked fonts): little-endian words and their body checksums.
#pragma once
#include <cstdint>

inline uint16_t ImageWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t ImageLong(const uint8_t* p) { return ImageWord(p) | uint32_t{ImageWord(p + 2)} << 16; }
// The sum of bytes [from, to), modulo 65536.
inline uint16_t ImageChecksum(const uint8_t* p, uint32_t from, uint32_t to) {
  unsigned sum = 0;
  for (uint32_t i = from; i < to; ++i) sum += p[i];
  return static_cast<uint16_t>(sum & 0xFFFF);
}
