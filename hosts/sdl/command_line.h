// The desktop program's command line: what it asks for, read without
// side effects, and the texts it prints. An option is one entry of the
// table in command_line.cpp and, when it sets something, a field here.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct CommandLine {
  enum class Action { Run, Help, Version, Refuse };
  Action action = Action::Run;
  std::string problem;  // Refuse: what was wrong, one line without its end
  // --points TEXT: a figure's points ("320,60;40,320;600,320"), replayed
  // after Go. The text is read when the program starts (points_text.h): one
  // that cannot be read is said, and Velmor starts as usual.
  bool pointsGiven = false;
  std::string points;
};

// The arguments after the program's name, in order: the first of --help,
// --version or a wrong argument decides.
CommandLine ParseCommandLine(const std::vector<std::string_view>& args);

// `velmor --help`: the usage, the options and the window's keys.
std::string UsageText();
// `velmor --version`: the name and the version, one line.
std::string VersionText();
