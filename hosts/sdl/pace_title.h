// The window's title, which says the drawing's pace while it is not full:
// "Velmor — 10 000 dots/s" (digits grouped by three with a space), plain
// "Velmor" at full pace. Pure, no SDL.
#pragma once
#include <cstdint>
#include <string>

// dotsPerSecond 0 is full pace; a paused drawing says so ("Velmor — paused").
std::string PaceTitle(uint32_t dotsPerSecond, bool paused = false);
