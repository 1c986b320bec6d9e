// The drawing's pace in words: the window's title while it is not full,
// "Velmor — 10 000 dots/s" (digits grouped by three with a space), plain
// "Velmor" at full pace; and the message a pace key shows in the window.
// Pure, no SDL.
#pragma once
#include <cstdint>
#include <string>

// dotsPerSecond 0 is full pace; a paused drawing says so ("Velmor — paused").
std::string PaceTitle(uint32_t dotsPerSecond, bool paused = false);
// "Pace: 10 000 dots/s", "Pace: full speed"; at either end of the steps it
// says so, for the press that found it there.
std::string PaceMessage(uint32_t dotsPerSecond, bool fastest, bool slowest);
