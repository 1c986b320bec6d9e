// The program's entry on a desktop: the command line read (help and version
// printed, a wrong argument refused, all without a window), then the machine
// powered on with the real host behind it, and the program.
#include <cstdio>
#include <string_view>
#include <vector>

#include "hosts/sdl/command_line.h"
#include "hosts/sdl/sdl_host.h"
#include "program/app/velmor.h"

namespace {

// The status to end with at once (help, version, a refused argument), or -1
// to run. Out of line: the program's drawing loop is inlined into main, and
// it ran at full speed in every measured launch only with main holding the
// program alone (bench/shipped.py).
[[gnu::noinline]] int CommandLineStatus(int argc, char** argv) {
  const CommandLine c = ParseCommandLine(std::vector<std::string_view>(argv + (argc > 0 ? 1 : 0), argv + argc));
  switch (c.action) {
    case CommandLine::Action::Help: std::fputs(UsageText().c_str(), stdout); return 0;
    case CommandLine::Action::Version: std::fputs(VersionText().c_str(), stdout); return 0;
    case CommandLine::Action::Refuse:
      std::fprintf(stderr, "%s\n\n%s", c.problem.c_str(), UsageText().c_str());
      return 2;
    case CommandLine::Action::Run: break;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int status = CommandLineStatus(argc, argv); status >= 0) return status;
  UseSdlHost();
  VelmorMain();
  return 0;
}
