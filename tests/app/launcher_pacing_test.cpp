// The launcher's pacing with presents at made-up times: by the clock from
// the start where no swap interval was set, by the clock once presents turn
// out not to wait, by vsync where they take a display period.
#include "app/launcher_pacing.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint64_t kMs = 1000000;

TEST(LauncherPacing, ByTheClockWithoutASwapInterval) {
  app::LauncherPacer p = app::StartLauncherPacing(0, false);
  std::string line;
  // 60 Hz when the display reports no rate: each frame due 16.67 ms after
  // the one before, whatever its drawing took.
  EXPECT_EQ(app::AfterLauncherPresent(p, 100 * kMs, line), 16666666u);
  EXPECT_EQ(line, "launcher: paced by the clock at 60.00 Hz");
  EXPECT_EQ(app::AfterLauncherPresent(p, 100 * kMs + 16666666 + 2 * kMs, line), 16666666u - 2 * kMs);
  EXPECT_EQ(line, "");
  // After a stall the next frame is one period from now, no catching up.
  EXPECT_EQ(app::AfterLauncherPresent(p, 1000 * kMs, line), 16666666u);
}

TEST(LauncherPacing, MeasuresWhetherVsyncWaits) {
  struct Case {
    double hz;
    uint64_t interval_ns;
    bool by_clock;
    const char* line;
  };
  const Case cases[] = {
      {75, 13333333, false, "launcher: paced by vsync"},
      {75, 3 * kMs, true, "launcher: paced by the clock at 75.00 Hz"},
      {0, 1 * kMs, true, "launcher: paced by the clock at 60.00 Hz"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    app::LauncherPacer p = app::StartLauncherPacing(c.hz, true);
    std::string line;
    uint64_t now = 50 * kMs;
    for (int i = 0; i < app::kLauncherMeasuredPresents; ++i) {
      EXPECT_EQ(app::AfterLauncherPresent(p, now, line), 0u);
      EXPECT_EQ(line, "");
      now += c.interval_ns;
    }
    const uint64_t wait = app::AfterLauncherPresent(p, now, line);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(p.by_clock, c.by_clock);
    EXPECT_EQ(wait > 0, c.by_clock);
  }
}

}  // namespace
