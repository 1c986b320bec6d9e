// How a figure's lit pixels grow at full pace, and what its rest leaves out:
// the triangle, a square, a pentagon and fifteen scattered points, each
// placed through the whole program on the headless host (turns in batches,
// as a real host gets them). For each: the dots after which 99% and 99.9% of
// the pixels lit by `maxDots` were lit, the dot of the last new pixel seen,
// the longest run of dots without a new pixel before it, and, the rest's rule
// played on a clock of `dotsPerSecond` (sampled every 65 536 dots), the dot at which the figure would
// start to rest and the pixels lit by then, at maxDots, and after an hour
// of rest at the rest's duty. Figures only; nothing is asserted. An
// executable of its own (velmor-growth DOTS RATE), so that its code does not
// move velmor-bench's drawing loop about.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench.h"

void Figure(const std::string& name, double value, const std::string& unit, const std::string& note) {
  std::printf("%-36s %14.3f %-8s%s%s\n", name.c_str(), value, unit.c_str(), note.empty() ? "" : "  # ", note.c_str());
  std::fflush(stdout);
}
#include "machine/drawing_hold.h"
#include "program/app/app_state.h"
#include "tests/support/scenario.h"
#include "tests/support/whole_machine.h"

namespace {

struct Shape {
  const char* name;
  std::vector<std::pair<int, int>> points;
};

std::vector<Shape> Shapes() {
  std::vector<Shape> shapes = {
      {"triangle", {{100, 330}, {560, 330}, {330, 50}}},
      {"square", {{170, 60}, {470, 60}, {470, 330}, {170, 330}}},
      {"pentagon", {}},
      {"fifteen", {}},
  };
  for (int k = 0; k < 5; ++k) {
    const double a = -M_PI / 2 + 2 * M_PI * k / 5;
    shapes[2].points.push_back({320 + static_cast<int>(std::lround(140 * std::cos(a))),
                                195 + static_cast<int>(std::lround(140 * std::sin(a)))});
  }
  uint32_t s = 12345;  // fixed scatter: the same points every run
  for (int k = 0; k < 15; ++k) {
    s = s * 1103515245u + 12345u;
    const int x = 20 + static_cast<int>((s >> 8) % 600);
    s = s * 1103515245u + 12345u;
    const int y = 45 + static_cast<int>((s >> 8) % 295);
    shapes[3].points.push_back({x, y});
  }
  return shapes;
}

}  // namespace

void RunGrowth(uint64_t maxDots, double dotsPerSecond) {
  std::printf("# figure growth at full pace, up to %.0f dots; the rest's rule on a clock of %.0f dots/s\n",
              static_cast<double>(maxDots), dotsPerSecond);
  constexpr uint64_t SampleDots = 1 << 16;
  for (const Shape& shape : Shapes()) {
    HeadlessHost h;
    h.turnAtEveryPoll = false;
    StartSelection(h);
    uint64_t t = 200;
    for (const auto& [x, y] : shape.points) {
      PlacePointAt(h, t, x, y);
      t += 400;
    }
    RightClick(h, t);
    const uint64_t drawFromMs = t + 500;  // the drawing starts by t + 600 and its clock then stands still
    std::vector<std::pair<uint64_t, uint32_t>> samples;  // (dots, lit)
    uint64_t startPolls = 0, nextSample = 0;
    h.onPoll = [&] {
      if (h.NowMs() < drawFromMs) return;
      const uint64_t polls = MachinePollsServed();
      if (startPolls == 0) startPolls = polls, nextSample = polls, h.pollCostUs = 0;  // only dots count now
      if (polls < nextSample) return;
      samples.push_back({polls - startPolls, LitPixels()});
      nextSample += SampleDots;
      if (polls - startPolls >= maxDots) throw RunStopped{};
    };
    h.stopAfterMs = ~uint64_t{0} / 2000;
    RunVelmor(h);
    const uint32_t finalLit = samples.back().second;
    auto dotsTo = [&](double share) {
      for (const auto& [d, lit] : samples)
        if (lit >= share * finalLit) return d;
      return samples.back().first;
    };
    uint64_t lastNew = 0, longestQuiet = 0, quietFrom = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
      if (samples[i].second == samples[i - 1].second) continue;
      longestQuiet = std::max(longestQuiet, samples[i - 1].first - quietFrom);
      quietFrom = samples[i].first;
      lastNew = samples[i].first;
    }
    // The rest's rule: over RestQuietUs of this clock, fewer than one in
    // RestGrowthShare of the lit pixels newly lit.
    const uint64_t quietDots = static_cast<uint64_t>(dotsPerSecond * RestQuietUs / 1e6);
    uint64_t restAt = 0;
    uint32_t litAtRest = 0;
    for (size_t i = 0, j = 0; i < samples.size() && restAt == 0; ++i) {
      while (samples[i].first - samples[j].first > quietDots) ++j;
      if (samples[i].first - samples[j].first < quietDots * 15 / 16) continue;
      const uint64_t grown = samples[i].second - samples[j].second;
      if (grown * RestGrowthShare <= samples[i].second) restAt = samples[i].first, litAtRest = samples[i].second;
    }
    // An hour of rest draws this many dots at the rest's duty.
    const double restHourDots = dotsPerSecond * 3600.0 * RestBurstUs / RestPeriodUs;
    uint32_t litAfterRestHour = finalLit;
    for (const auto& [d, lit] : samples)
      if (restAt != 0 && static_cast<double>(d) <= static_cast<double>(restAt) + restHourDots) litAfterRestHour = lit;
    const std::string n = std::string("growth.") + shape.name;
    Figure(n + ".lit", finalLit, "pixels", "at the last dot counted");
    Figure(n + ".dots_to_99", static_cast<double>(dotsTo(0.99)), "dots");
    Figure(n + ".dots_to_99.9", static_cast<double>(dotsTo(0.999)), "dots");
    Figure(n + ".last_new_pixel", static_cast<double>(lastNew), "dots", "within 65 536 dots");
    Figure(n + ".longest_quiet_before", static_cast<double>(longestQuiet), "dots", "no new pixel");
    Figure(n + ".rest_at", static_cast<double>(restAt), "dots", restAt ? "" : "no rest within the dots counted");
    Figure(n + ".lit_at_rest", litAtRest, "pixels");
    Figure(n + ".lit_after_rest_hour", litAfterRestHour, "pixels", "of the dots counted");
  }
}

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: velmor-growth DOTS DOTS_PER_SECOND\n");
    return 2;
  }
  RunGrowth(std::strtoull(argv[1], nullptr, 10), std::atof(argv[2]));
  return 0;
}
