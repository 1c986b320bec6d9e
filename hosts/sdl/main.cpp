// The program's entry on a desktop: the command line read (help and version
// printed, a wrong argument refused, all without a window), then the machine
// powered on with the real host behind it, and the program. `--points TEXT`
// gives a figure's points, replayed after Go; a text that cannot be read is
// said on standard error and in the window, and Velmor starts as usual.
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "hosts/common/points_text.h"
#include "hosts/sdl/command_line.h"
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/window_messages.h"
#include "program/app/velmor.h"

namespace {

// Words broken into lines of at most `width` characters, for the window's message box.
std::string Wrapped(const std::string& text, size_t width) {
  std::string out, line;
  size_t from = 0;
  while (from < text.size()) {
    size_t to = text.find(' ', from);
    if (to == std::string::npos) to = text.size();
    const std::string word = text.substr(from, to - from);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + '\n';
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    from = to + 1;
  }
  return out + line;
}

}  // namespace

int main(int argc, char** argv) {
  const CommandLine c = ParseCommandLine(std::vector<std::string_view>(argv + (argc > 0 ? 1 : 0), argv + argc));
  switch (c.action) {
    case CommandLine::Action::Help: std::fputs(UsageText().c_str(), stdout); return 0;
    case CommandLine::Action::Version: std::fputs(VersionText().c_str(), stdout); return 0;
    case CommandLine::Action::Refuse:
      std::fprintf(stderr, "%s\n\n%s", c.problem.c_str(), UsageText().c_str());
      return 2;
    case CommandLine::Action::Run: break;
  }
  PointsReading reading;
  if (c.pointsGiven) {
    reading = ReadPoints(c.points);
    if (!reading.error.empty()) {
      std::fprintf(stderr, "velmor: %s Starting without them.\n", reading.error.c_str());
      ShowMessage("These points cannot be drawn:\n" + Wrapped(reading.error, 44));
    }
  }
  UseSdlHost();
  if (!reading.points.empty()) SdlReplayPoints(std::move(reading.points));
  VelmorMain();
  return 0;
}
