// The desktop program's command line: what each argument list asks for,
// and the usage that --help prints.
#include "hosts/sdl/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/sdl/key_help.h"

namespace {

using Action = CommandLine::Action;

// Decided by the first argument that settles the outcome: {"--help", "--bogus"} is Help, but the
// same kind of pair with "--bogus" first is Refuse.
TEST(CommandLine, EachArgumentListItsAction) {
  const struct {
    std::vector<std::string_view> args;
    Action action;
    // The exact message, compared for accepted rows too, so Run, Help and Version must leave it
    // empty.
    const char* problem;
  } cases[] = {
      {{}, Action::Run, ""},
      {{"--help"}, Action::Help, ""},
      {{"-h"}, Action::Help, ""},
      {{"--version"}, Action::Version, ""},
      {{"--help", "--bogus"}, Action::Help, ""},  // the first that decides, decides
      {{"--version", "-h"}, Action::Version, ""},
      {{"--bogus", "--help"}, Action::Refuse, "velmor: unknown option '--bogus'"},
      {{"foo"}, Action::Refuse, "velmor: takes no arguments, was given 'foo'"},
      {{"-"}, Action::Refuse, "velmor: takes no arguments, was given '-'"},
      {{"-x"}, Action::Refuse, "velmor: unknown option '-x'"},
      {{"--help=yes"}, Action::Refuse, "velmor: '--help' takes no value"},
      {{"--versions"}, Action::Refuse, "velmor: unknown option '--versions'"},
      {{"--"}, Action::Refuse, "velmor: unknown option '--'"},
      {{""}, Action::Refuse, "velmor: takes no arguments, was given ''"},
  };
  for (const auto& c : cases) {
    const CommandLine got = ParseCommandLine(c.args);
    std::string what;
    // Joins the arguments into a label, so a failure names its row; the empty list gives an empty
    // label.
    for (auto a : c.args) what += std::string(a) + " ";
    EXPECT_EQ(got.action, c.action) << what;
    EXPECT_EQ(got.problem, c.problem) << what;
  }
}

// --points takes its text as it comes, read or not: an unreadable one is
// said when the program starts, which then starts as usual.
TEST(CommandLine, PointsTakeTheirText) {
  const struct {
    std::vector<std::string_view> args;
    Action action;
    // Tells "--points=" from no option at all, since both leave the text empty.
    bool given;
    std::string points;
  } cases[] = {
      {{"--points", "320,60;40,320"}, Action::Run, true, "320,60;40,320"},
      {{"--points=320,60"}, Action::Run, true, "320,60"},
      {{"--points", "not points"}, Action::Run, true, "not points"},
      {{"--points="}, Action::Run, true, ""},
      {{}, Action::Run, false, ""},
      {{"--points"}, Action::Refuse, false, ""},
      {{"--points", "1,2", "--help"}, Action::Help, true, "1,2"},
  };
  for (const auto& c : cases) {
    const CommandLine got = ParseCommandLine(c.args);
    std::string what;
    for (auto a : c.args) what += std::string(a) + " ";
    EXPECT_EQ(got.action, c.action) << what;
    // A refused row is checked for this one message only; its given and points values are never
    // compared. A row refused for another reason would need its own expected text.
    if (c.action == Action::Refuse) {
      EXPECT_EQ(got.problem, "velmor: '--points' needs a value (TEXT)") << what;
      continue;
    }
    // Checked for Help as well: in {"--points", "1,2", "--help"} the points read before the
    // deciding option are kept.
    EXPECT_EQ(got.pointsGiven, c.given) << what;
    EXPECT_EQ(got.points, c.points) << what;
  }
}

TEST(CommandLine, UsageNamesTheOptionsAndEveryKey) {
  const std::string usage = UsageText();
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(usage.rfind("Usage: velmor [OPTION]\n", 0), 0u);
  for (const char* option : {"-h, --help", "    --version", "    --points TEXT"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  for (const KeyHelpLine& k : KeyHelp) {
    // The trailing space keeps a key from matching the beginning of a longer key name.
    const std::string line = std::string(k.keys) + " ";
    const size_t at = usage.find("  " + line);
    // Stops the test here, because the next search starts at this position.
    ASSERT_NE(at, std::string::npos) << k.keys;
    EXPECT_NE(usage.find(k.what, at), std::string::npos) << k.keys;
  }
  // Measures each line without its newline. Text after the last newline would go unmeasured, which
  // the final check on the last character rules out.
  size_t widest = 0, from = 0;
  for (size_t end; (end = usage.find('\n', from)) != std::string::npos; from = end + 1)
    widest = std::max(widest, end - from);
  EXPECT_LE(widest, 80u) << "a terminal's width";
  EXPECT_EQ(usage.back(), '\n');
}

TEST(CommandLine, VersionIsNameAndNumber) { EXPECT_EQ(VersionText(), "velmor 2.0\n"); }

}  // namespace
