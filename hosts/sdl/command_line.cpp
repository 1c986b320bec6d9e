// The options' table, and the usage written from it and the keys' help.
#include "hosts/sdl/command_line.h"

#include <algorithm>
#include <utility>

#include "hosts/sdl/key_help.h"

#ifndef VELMOR_VERSION
// Reads the arguments in one pass against a table of options and builds the help text from that
// same table. Each argument is matched by name, its value is found, and the entry's apply function
// writes the result into the CommandLine or returns a complaint. A complaint, an unknown name or a
// misplaced value ends the pass through Refused. Nothing is printed here.
#define VELMOR_VERSION "unknown"
#endif

namespace {

// An option that takes a value (`--name VALUE` or `--name=VALUE`) names it
// in `value`; `apply` then gets it and answers "" or what is wrong with it.
struct Option {
  const char* longName;   // "--help"
  const char* shortName;  // "-h", or nullptr
  const char* value;      // the value's name in the usage ("TEXT"), nullptr: the option takes none
  const char* what;
  std::string (*apply)(CommandLine& c, std::string_view value);
};

const Option Options[] = {
    {"--help", "-h", nullptr, "print this help and exit",
     [](CommandLine& c, std::string_view) {
       c.action = CommandLine::Action::Help;
       return std::string();
     }},
    {"--version", nullptr, nullptr, "print the name and version and exit",
     [](CommandLine& c, std::string_view) {
       c.action = CommandLine::Action::Version;
       return std::string();
     }},
    {"--points", nullptr, "TEXT", "draw these points after Go, as if clicked: x,y;x,y;...",
     [](CommandLine& c, std::string_view value) {
       c.pointsGiven = true;
       c.points = std::string(value);
       return std::string();
     }},
};

// Starts from a fresh CommandLine, so points already read are dropped along with the rest.
CommandLine Refused(std::string problem) {
  CommandLine c;
  c.action = CommandLine::Action::Refuse;
  c.problem = "velmor: " + std::move(problem);
  return c;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string_view>& args) {
  CommandLine c;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // Only a "--" argument is split, at its first '=': "--points=a=b" gives the value "a=b", while
    // "-h=1" stays whole and is unknown. With npos, substr below takes the whole argument.
    const size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string_view::npos;
    const std::string_view name = arg.substr(0, equals);
    const Option* found = nullptr;
    for (const Option& o : Options)
      if (name == o.longName || (o.shortName != nullptr && name == o.shortName)) found = &o;
    if (found == nullptr) {
      // A lone "-" is not taken for an option and gets the other message.
      if (arg.size() > 1 && arg[0] == '-') return Refused("unknown option '" + std::string(name) + "'");
      return Refused("takes no arguments, was given '" + std::string(arg) + "'");
    }
    std::string_view value;
    if (found->value == nullptr) {
      if (equals != std::string_view::npos) return Refused("'" + std::string(name) + "' takes no value");
    } else if (equals != std::string_view::npos) {
      // "--points=" gives an empty value, which still counts as given.
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is the value whatever it looks like: "--points --help" makes "--help"
      // the points' text.
      value = args[++i];
    } else {
      return Refused("'" + std::string(name) + "' needs a value (" + found->value + ")");
    }
    if (std::string wrong = found->apply(c, value); !wrong.empty()) return Refused(std::move(wrong));
    if (c.action != CommandLine::Action::Run) return c;
  }
  return c;
}

std::string UsageText() {
  std::string text =
      "Usage: velmor [OPTION]\n"
      "Draws chaos-game fractals in a window: click up to 15 points, and the figure\n"
      "they make grows dot by dot.\n"
      "\nOptions:\n";
  for (const Option& o : Options) {
    std::string names = (o.shortName != nullptr ? std::string(o.shortName) + ", " : "    ") + o.longName;
    if (o.value != nullptr) names += std::string(" ") + o.value;
    // Descriptions start at column 16 of the names, or two spaces after a longer one: "-h, --help"
    // (10) is padded to 16, "    --points TEXT" (17) to 19.
    names.resize(std::max<size_t>(names.size() + 2, 16), ' ');
    text += "  " + names + o.what + "\n";
  }
  text += "\nIn the window:\n";
  for (const KeyHelpLine& k : KeyHelp) {
    std::string keys = k.keys;
    // The padding counts bytes, so a key name outside ASCII would shift its description left.
    keys.resize(std::max<size_t>(keys.size() + 2, 16), ' ');
    text += "  " + keys + k.what + "\n";
  }
  return text;
}

std::string VersionText() { return std::string("velmor ") + VELMOR_VERSION + "\n"; }
