// The rewind and run-ahead options: --rewind=F:N steps, kept in order, and
// --run-ahead=N held to 0 .. 2, with -1 (the setting decides) when absent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/options.h"
#include "tests/settings/parse_args.h"

namespace {

using settings_test::Parse;

// Each test hands literal arguments to Parse, which puts the program name in front and runs the
// real parser, then checks the RunOptions it returns. Cases share nothing, since every call builds
// its own argument list.
TEST(RewindOptions, RewindStepsInCommandLineOrder) {
  settings::RunOptions o = Parse({"--rewind=120:95", "--rewind=40:5", "--rewind=7"});
  // ASSERT rather than EXPECT, because the lines below index the vector.
  ASSERT_EQ(o.rewinds.size(), 3u);
  EXPECT_EQ(o.rewinds[0].frame, 120);
  EXPECT_EQ(o.rewinds[0].frames, 95);
  EXPECT_EQ(o.rewinds[1].frame, 40);
  EXPECT_EQ(o.rewinds[1].frames, 5);
  // No count: a step of nothing.
  EXPECT_EQ(o.rewinds[2].frame, 7);
  EXPECT_EQ(o.rewinds[2].frames, 0);
  EXPECT_TRUE(Parse({}).rewinds.empty());
}

TEST(RewindOptions, RunAheadIsHeldToZeroToTwo) {
  struct Case {
    std::vector<std::string> args;
    int32_t run_ahead;
  };
  // Too large a number is pulled down (9 gives 2), text gives 0 rather than -1, and the later of
  // two options wins.
  const Case cases[] = {
      {{}, -1},
      {{"--run-ahead=0"}, 0},
      {{"--run-ahead=1"}, 1},
      {{"--run-ahead=2"}, 2},
      {{"--run-ahead=9"}, 2},
      {{"--run-ahead=x"}, 0},
      {{"--run-ahead=2", "--run-ahead=1"}, 1},
  };
  for (const Case& c : cases) {
    // back() on an empty vector is undefined, so the empty case gets its own label.
    SCOPED_TRACE(c.args.empty() ? "none" : c.args.back());
    EXPECT_EQ(Parse(c.args).run_ahead, c.run_ahead);
  }
}

TEST(RewindOptions, UsageNamesBoth) {
  const std::string usage = settings::UsageText();
  EXPECT_NE(usage.find("--rewind=F:N"), std::string::npos);
  EXPECT_NE(usage.find("--run-ahead=N"), std::string::npos);
}

}  // namespace
