// The benchmark's pieces: the bare drawing loop, the program's runs on both
// backends, the display it presents to, and the figures it prints.
#pragma once
#include <cstdint>
#include <string>

// One figure, printed as "name value unit  # note".
void Figure(const std::string& name, double value, const std::string& unit, const std::string& note = "");

// The chaos game's arithmetic alone for `seconds`: the same random source and
// halving, one byte written per dot into a plain array. Dots per second.
double BareDotsPerSecond(double seconds);

// Makes sure a display is there for the real backend: with no DISPLAY set, a
// private Xvfb is started (and stopped at exit). False when none can be had.
bool EnsureDisplay();
void StopDisplay();

void RunHeadless(double seconds);
// The recording's size and encoding time (recording_runs.cpp); full pace at this many dots a second.
void RunRecordingFigures(double fullDotsPerSecond);
// Four figures grown at full pace up to maxDots, the rest's rule played on a
// clock of dotsPerSecond (figure_growth.cpp, the executable velmor-growth).
void RunGrowth(uint64_t maxDots, double dotsPerSecond);
// Needs EnsureDisplay() first; bareDots is the bare loop's rate of this run.
void RunReal(double seconds, double bareDots);

double Seconds();     // monotonic clock
double CpuSeconds();  // this process, all threads
