// The three tunes. Every note sounds its base frequency for 25 ms, then the
// octave above for its hold time, then silence.
#include "program/tunes/tunes.h"

#include <span>

#include "machine/console/crt.h"

namespace {

struct Note {
  uint16_t hertz;
  uint16_t holdMs;
};

constexpr Note Tune0[] = {{330, 200}, {440, 600}, {416, 200}, {494, 200}, {440, 200},
                          {330, 200}, {278, 200}, {370, 800}, {294, 800}};
constexpr Note Tune1[] = {{330, 100}, {440, 500}, {440, 100}, {330, 500}, {440, 125},
                          {416, 125}, {416, 125}, {416, 250}, {370, 100}, {416, 500}};
constexpr Note Tune2[] = {{440, 280}, {392, 140}, {349, 280}, {330, 140}, {330, 420}, {262, 420}};

}  // namespace

void PlayTune(int16_t n) {
  std::span<const Note> tune;
  if (n == 0) {
    tune = Tune0;
  } else if (n == 1) {
    tune = Tune1;
  } else if (n == 2) {
    tune = Tune2;
  } else {
    return;
  }
  for (const Note& note : tune) {
    sound(note.hertz);
    delay(25);
    sound(static_cast<uint16_t>(2 * note.hertz));
    delay(note.holdMs);
    nosound();
  }
}
