// --demo: the flag itself, the forms that are not it, and its line in --help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/options.h"

namespace {

// The strings are taken by value so that the pointers gathered in argv stay valid until
// ParseOptions returns. The leading name fills the slot of the program name, which the count
// includes.
settings::RunOptions ParseArgs(std::vector<std::string> args) {
  std::vector<const char*> argv = {"quorvex"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  return settings::ParseOptions(static_cast<int>(argv.size()), argv.data());
}

TEST(DemoOption, OnlyTheExactFlagTurnsItOn) {
  struct Case {
    std::vector<std::string> args;
    bool demo;
  };
  const Case cases[] = {
      {{}, false},           {{"--demo"}, true},  {{"--headless", "--demo", "--frames=10"}, true},
      {{"--demo=1"}, false}, {{"--Demo"}, false}, {{"-demo"}, false},
      {{"--demos"}, false},
  };
  // Position does not matter, but spelling does: a value, a capital, a single dash or an extra
  // letter leaves demo false.
  for (const Case& c : cases) {
    // front() on an empty vector is undefined, so the row without arguments gets a label of its
    // own.
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.front());
    EXPECT_EQ(ParseArgs(c.args).demo, c.demo);
  }
}

TEST(DemoOption, LeavesTheOtherFieldsAlone) {
  settings::RunOptions o = ParseArgs({"--demo"});
  EXPECT_TRUE(o.disk_path.empty());
  EXPECT_FALSE(o.program_given);
  EXPECT_TRUE(o.program.empty());  // the main game's (game/registry.h)
  EXPECT_FALSE(o.headless);
}

TEST(DemoOption, ListedInTheUsage) {
  // The newline and two spaces tie the match to the start of a usage line, and the trailing space
  // rejects a longer name.
  EXPECT_NE(std::string(settings::UsageText()).find("\n  --demo "), std::string::npos);
}

}  // namespace
