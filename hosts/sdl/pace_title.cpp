// The pace in the window's title and its message.
#include "hosts/sdl/pace_title.h"

namespace {

// Builds the pace's wording from one number: Rate adds the unit to what Grouped has spaced, and
// title and message each handle zero themselves before calling it.
std::string Grouped(uint32_t n) {
  const std::string digits = std::to_string(n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // 10000 has five digits: at i = 2 three remain, so the space goes there; i > 0 keeps 100 from
    // starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return out;
}

// "1 dot/s", "10 000 dots/s".
std::string Rate(uint32_t dotsPerSecond) {
  return Grouped(dotsPerSecond) + (dotsPerSecond == 1 ? " dot/s" : " dots/s");
}

}  // namespace

std::string PaceTitle(uint32_t dotsPerSecond, bool paused) {
  if (paused) return "Velmor \u2014 paused";
  if (dotsPerSecond == 0) return "Velmor";
  return "Velmor \u2014 " + Rate(dotsPerSecond);  // em dash
}

std::string PaceMessage(uint32_t dotsPerSecond, bool fastest, bool slowest) {
  std::string text = "Pace: " + (dotsPerSecond == 0 ? std::string("full speed") : Rate(dotsPerSecond));
  if (fastest) text += ", the fastest";
  if (slowest) text += ", the slowest";
  return text;
}
