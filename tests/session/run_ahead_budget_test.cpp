// Run-ahead's side of pacing: the time a pass may take, the step down when
// the frame steps no longer fit it (fake frame costs, no clock), and the
// log line's wording.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/pacing.h"
#include "session/run_ahead.h"

namespace session {
namespace {

TEST(RunAheadBudget, APassHasOneRefreshWhenLockedElseOneGameFrame) {
  struct Case {
    int32_t mode;
    double display;
    double game;
    double ms;
  };
  const Case cases[] = {
      {1, 50.0, 50.0, 20.0},       {2, 100.0, 50.0, 10.0},  {0, 60.0, 50.0, 20.0},
      {0, 0.0, 60.0, 1000.0 / 60}, {-1, 144.0, 50.0, 20.0}, {3, 0.0, 50.0, 20.0},
      {0, 60.0, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " at " + std::to_string(c.display) + " Hz");
    Pacer pacer;
    pacer.pacing_mode = c.mode;
    pacer.display_rate = c.display;
    EXPECT_DOUBLE_EQ(FrameTimeMs(pacer, c.game), c.ms);
  }
}

// Feeds `passes` passes of one cost; returns every line given.
std::vector<std::string> Feed(HostBudget& budget, int32_t ahead, double cost_ms, int passes,
                              double frame_ms = 20.0) {
  std::vector<std::string> lines;
  for (int i = 0; i < passes; ++i) {
    std::string line = CountStepCost(budget, ahead, cost_ms, frame_ms);
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

TEST(RunAheadBudget, StepsDownWhenTheMedianPassNoLongerFits) {
  struct Case {
    const char* what;
    int32_t ahead;
    double cost_ms;
    int passes;
    int32_t limit;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"fits", 3, 15.9, kCostWindow * 3, 4, {}},
      {"just over 80 %",
       3,
       16.1,
       kCostWindow,
       2,
       {"run-ahead down to 2 frames: a frame step takes 16.1 ms of 20.0 ms"}},
      {"one pass short of a window", 3, 30.0, kCostWindow - 1, 4, {}},
      {"from one frame",
       1,
       25.0,
       kCostWindow,
       0,
       {"run-ahead down to 0 frames: a frame step takes 25.0 ms of 20.0 ms"}},
      {"from two frames",
       2,
       25.0,
       kCostWindow,
       1,
       {"run-ahead down to 1 frame: a frame step takes 25.0 ms of 20.0 ms"}},
      {"not running ahead", 0, 90.0, kCostWindow * 2, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostBudget budget;
    EXPECT_EQ(Feed(budget, c.ahead, c.cost_ms, c.passes), c.lines);
    EXPECT_EQ(budget.limit, c.limit);
  }
}

// Stalls of a few passes (a window moved, the disk woke) are no reason to
// give up frames ahead: the median of a window counts.
TEST(RunAheadBudget, ShortStallsChangeNothing) {
  HostBudget budget;
  for (int window = 0; window < 4; ++window) {
    EXPECT_TRUE(Feed(budget, 4, 8.0, kCostWindow / 2 + 1).empty());
    EXPECT_TRUE(Feed(budget, 4, 200.0, kCostWindow / 2 - 1).empty());
  }
  EXPECT_EQ(budget.limit, 4);
}

// A slow host steps down one frame at a time, each window judged anew, and
// stops where the frame steps fit.
TEST(RunAheadBudget, StepsDownOneFrameAtATimeUntilItFits) {
  HostBudget budget;
  // The cost of a pass grows with the frames ahead: 5 ms a frame.
  std::vector<std::string> lines;
  for (int window = 0; window < 6; ++window) {
    const int32_t ahead = budget.limit;
    std::vector<std::string> got = Feed(budget, ahead, 2.0 + 5.0 * ahead, kCostWindow, 10.0);
    lines.insert(lines.end(), got.begin(), got.end());
  }
  EXPECT_EQ(budget.limit, 1);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "run-ahead down to 3 frames: a frame step takes 22.0 ms of 10.0 ms",
                       "run-ahead down to 2 frames: a frame step takes 17.0 ms of 10.0 ms",
                       "run-ahead down to 1 frame: a frame step takes 12.0 ms of 10.0 ms",
                   }));
}

TEST(RunAheadBudget, LineSaysFrameForOne) {
  EXPECT_EQ(RunAheadLine(0), "run-ahead 0 frames");
  EXPECT_EQ(RunAheadLine(1), "run-ahead 1 frame");
  EXPECT_EQ(RunAheadLine(4), "run-ahead 4 frames");
}

}  // namespace
}  // namespace session
