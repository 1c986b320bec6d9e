// The pace in the window's title.
#include "hosts/sdl/pace_title.h"

std::string PaceTitle(uint32_t dotsPerSecond, bool paused) {
  std::string title = "Velmor";
  if (paused) return title + " \u2014 paused";
  if (dotsPerSecond == 0) return title;
  const std::string digits = std::to_string(dotsPerSecond);
  title += " \u2014 ";  // em dash
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) title += ' ';
    title += digits[i];
  }
  return title + " dots/s";
}
