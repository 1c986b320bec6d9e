// The random source's seed, and no more, for the inline random source
// (random_source.h). Part of the machine's state (machine/state.h includes
// it): a data symbol of its plain name, so the drawing rate can be read from
// outside the process.
#pragma once
#include <cstdint>

namespace machine {
extern "C" uint32_t RandSeed;
}  // namespace machine
