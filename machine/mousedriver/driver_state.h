// The emulated mouse driver's cursor state: show count, limits, hot spot and
// shape. The answer to a position poll is kept apart (poll_answer.h), so the
// software interrupt can serve the poll inline (mouse_poll.h).
#pragma once
#include <cstdint>

struct MouseDriverState {
  int showCount = -1;                              // the cursor is on the screen exactly while this is 0
  int minX = 0, maxX = 639, minY = 0, maxY = 349;  // limits, screen pixels
  int hotX = 0, hotY = 0;
  uint16_t shape[32] = {};  // screen mask rows 0..15, then cursor mask rows 0..15
};
