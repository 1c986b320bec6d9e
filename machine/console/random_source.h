// The random source, inline: the chaos drawing takes one number per dot. Its
// seed is a named global of the machine (machine::RandSeed, a data symbol of
// that plain name), so the drawing rate can be read from
// outside the process (the seed advances exactly once per dot).
#pragma once
#include <cstdint>

#include "machine/console/random_seed.h"

// 0..n-1, 0 when n is 0; always advances the seed.
inline uint16_t random(uint16_t n) {
  machine::RandSeed = machine::RandSeed * 134775813u + 1u;
  return n == 0 ? 0 : static_cast<uint16_t>((machine::RandSeed >> 16) % n);
}
