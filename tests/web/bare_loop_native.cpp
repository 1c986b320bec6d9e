// The bare drawing loop (bench/bare_dots.cpp) as a program of its own, so
// the browser benchmark can run it in the same run. Prints dots per second.
// Usage: bare-loop [seconds]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/bench.h"

double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int main(int argc, char** argv) {
  std::printf("%.0f\n", BareDotsPerSecond(argc > 1 ? std::atof(argv[1]) : 3.0));
  return 0;
}
