// The rewind and run-ahead options: --rewind=F:N steps, kept in order, and
// --run-ahead=N held to 0 .. 4 or auto, with -1 (the setting decides) when
// absent; --vshot=N:PATH shots, as many as given.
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

TEST(RewindOptions, RunAheadIsHeldToZeroToFourOrAuto) {
  struct Case {
    std::vector<std::string> args;
    int32_t run_ahead;
  };
  const Case cases[] = {
      {{}, -1},
      {{"--run-ahead=0"}, 0},
      {{"--run-ahead=1"}, 1},
      {{"--run-ahead=2"}, 2},
      {{"--run-ahead=3"}, 3},
      {{"--run-ahead=4"}, 4},
      {{"--run-ahead=9"}, 4},
      {{"--run-ahead=-3"}, 0},
      {{"--run-ahead=x"}, 0},
      {{"--run-ahead=auto"}, settings::kRunAheadAuto},
      {{"--run-ahead=auto", "--run-ahead=3"}, 3},
      {{"--run-ahead=Auto"}, 0},
      {{"--run-ahead=2", "--run-ahead=1"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "none" : c.args.back());
    EXPECT_EQ(Parse(c.args).run_ahead, c.run_ahead);
  }
}

// Shots of the picture shown: two of one frame are both taken.
TEST(RewindOptions, ViewShotsKeepEveryOneGiven) {
  settings::RunOptions o = Parse({"--vshot=120:a.bmp", "--vshot=7:b.bmp", "--vshot=120:c.bmp"});
  ASSERT_EQ(o.view_shots.size(), 3u);
  EXPECT_EQ(o.view_shots.count(120), 2u);
  EXPECT_EQ(o.view_shots.find(7)->second, "b.bmp");
  auto [first, last] = o.view_shots.equal_range(120);
  std::vector<std::string> paths;
  for (auto it = first; it != last; ++it) paths.push_back(it->second);
  EXPECT_EQ(paths, (std::vector<std::string>{"a.bmp", "c.bmp"}));
  EXPECT_TRUE(Parse({}).view_shots.empty());
  EXPECT_TRUE(Parse({"--shot=5:x.bmp"}).view_shots.empty());
}

TEST(RewindOptions, UsageNamesThem) {
  const std::string usage = settings::UsageText();
  EXPECT_NE(usage.find("--rewind=F:N"), std::string::npos);
  EXPECT_NE(usage.find("--run-ahead=N"), std::string::npos);
  EXPECT_NE(usage.find("--vshot=N:PATH"), std::string::npos);
}

}  // namespace
