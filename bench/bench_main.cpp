// velmor-bench: prints the in-process figures of the drawing loop, the mouse
// poll and the real backend's pacing; asserts nothing. They describe the
// program's modules as linked into this benchmark, which can be laid out
// differently from build/velmor; the shipped binary's figures come from
// bench/shipped.py, from outside its process. Usage:
//   velmor-bench [seconds]   each drawing and idle run this long (default 3)
//   velmor-bench --bare S    the bare loop alone for S seconds: one line, dots/s
//                            (run beside the shipped program by bench/shipped.py)
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/bench.h"

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void Figure(const std::string& name, double value, const std::string& unit, const std::string& note) {
  std::printf("%-36s %14.3f %-8s%s%s\n", name.c_str(), value, unit.c_str(), note.empty() ? "" : "  # ", note.c_str());
  std::fflush(stdout);
}

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--bare") == 0) {
    Figure("bare_dots_per_second", BareDotsPerSecond(std::atof(argv[2])), "dots/s");
    return 0;
  }
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
  RunHeadless(seconds);
  const double bare = BareDotsPerSecond(seconds);
  if (!EnsureDisplay()) {
    std::printf("# no display and no Xvfb: the real backend's figures are left out\n");
    Figure("bare_dots_per_second", bare, "dots/s");
    return 0;
  }
  RunReal(seconds, bare);
  StopDisplay();
  return 0;
}
