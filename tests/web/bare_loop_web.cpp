// The same bare loop compiled to WebAssembly, run by the browser benchmark
// in the same Chromium: what the machine's arithmetic costs there before any
// of the program. Prints dots per second on the page's console.
#include <emscripten.h>

#include <cstdio>

#include "bench/bench.h"

double Seconds() { return emscripten_get_now() / 1000; }

int main() {
  std::printf("bare %.0f\n", BareDotsPerSecond(3.0));
  return 0;
}
