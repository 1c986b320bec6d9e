// The bare drawing loop (bench/bare_dots.cpp) as a program of its own, built
// twice by scripts/bench-web: natively, and as WebAssembly for a page, so the
// browser benchmark sets both beside the program in one run.
// Prints "bare DOTS_PER_SECOND". Usage: bare-loop [seconds, default 3]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/bench.h"

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

int main(int argc, char** argv) {
  std::printf("bare %.0f\n", BareDotsPerSecond(argc > 1 ? std::atof(argv[1]) : 3.0));
  return 0;
}
