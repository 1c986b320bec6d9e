// The program's entry on a desktop: the machine powered on with the real host
// behind it, then the program. `--points TEXT` (or --points=TEXT) gives a
// figure's points, replayed after Go; a text that cannot be read is said on
// standard error, and Velmor starts as usual.
#include <cstdio>
#include <string>
#include <string_view>

#include "hosts/common/points_text.h"
#include "hosts/sdl/sdl_host.h"
#include "program/app/velmor.h"

int main(int argc, char** argv) {
  const char* points = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--points" && i + 1 < argc)
      points = argv[++i];
    else if (arg.starts_with("--points="))
      points = argv[i] + 9;
  }
  PointsReading reading;
  if (points != nullptr) {
    reading = ReadPoints(points);
    if (!reading.error.empty()) std::fprintf(stderr, "velmor: %s Starting without them.\n", reading.error.c_str());
  }
  UseSdlHost();
  if (!reading.points.empty()) SdlReplayPoints(std::move(reading.points));
  VelmorMain();
  return 0;
}
