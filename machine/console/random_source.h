// The random source, inline: the chaos drawing takes one number per dot. Its
// seed is a named global of the machine, so the drawing rate can be read from
// outside the process (the seed advances exactly once per dot).
#pragma once
#include <cstdint>

extern uint32_t RandSeed;  // 0 at power-on; part of the machine's state (machine/machine.h)

// 0..n-1, 0 when n is 0; always advances the seed.
inline uint16_t random(uint16_t n) {
  RandSeed = RandSeed * 134775813u + 1u;
  return n == 0 ? 0 : static_cast<uint16_t>((RandSeed >> 16) % n);
}
