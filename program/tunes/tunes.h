// The tune player: three short fixed tunes on the speaker.
#pragma once
#include <cstdint>

// Plays tune 0, 1 or 2 and returns when it has ended, the speaker off; any
// other number plays nothing.
void PlayTune(int16_t n);
