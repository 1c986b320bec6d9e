// The bare loop the drawing loop is measured against: the LCG random source,
// the midpoint halving in 16-bit arithmetic and one byte store per dot, with
// nothing else (no surface, no mouse, no host).
#include <cstdint>

#include "bench/bench.h"

namespace {

uint8_t plane[640 * 350];
volatile uint16_t pointCount = 3;  // read at run time, as the program reads PointCount

}  // namespace

double BareDotsPerSecond(double seconds) {
  const int16_t px[4] = {0, 320, 20, 620}, py[4] = {0, 40, 340, 340};
  const uint16_t n = pointCount;
  uint32_t seed = 12345;
  int16_t x = px[1], y = py[1];
  uint64_t dots = 0;
  const double start = Seconds();
  double now = start;
  while (now - start < seconds) {
    for (int i = 0; i < 65536; ++i) {
      seed = seed * 134775813u + 1u;
      const int16_t v = static_cast<int16_t>((seed >> 16) % n + 1);
      x = static_cast<int16_t>(x + static_cast<int16_t>(px[v] - x) / 2);
      y = static_cast<int16_t>(y + static_cast<int16_t>(py[v] - y) / 2);
      plane[y * 640 + x] = static_cast<uint8_t>(v);
    }
    dots += 65536;
    now = Seconds();
  }
  volatile uint8_t sink = plane[y * 640 + x];
  (void)sink;
  return static_cast<double>(dots) / (now - start);
}
