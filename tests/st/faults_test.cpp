// Runs that end through a fault, and the frame loop's less common paths:
// exceptions without a handler, a halted CPU, a TOS call on a broken stack,
// Timer B at one line, a silent look-ahead copy run in between.
#include <gtest/gtest.h>

#include "machine_fixture.h"
#include "st/cpu_binding.h"
#include "st/mfp.h"

namespace {

using machine_test::Boot;
using machine_test::LogCapture;
using machine_test::Long;
using machine_test::RunFrames;

using machine_test::kBox;

class Faults : public ::testing::Test {
 protected:
  void TearDown() override { st::SetCurrentMachine(nullptr); }
  LogCapture log;
};

struct FaultCase {
  const char* program;
  const char* line;  // expected log text
};

TEST_F(Faults, EndTheRunWithALogLine) {
  const FaultCase cases[] = {
      {"ADDRERR.PRG", "unhandled exception vector 3 ($C) from pc $"},
      {"DBLFAULT.PRG", "cpu halted by a double fault at pc $"},
      {"BADSTACK.PRG", "trap with a bad supervisor stack $FFFFC (pc $FC0000)"},
  };
  for (const FaultCase& c : cases) {
    auto m = Boot(c.program);
    EXPECT_EQ(RunFrames(*m, 5), 1) << c.program;
    EXPECT_TRUE(m->stopped) << c.program;
    EXPECT_EQ(Long(*m, kBox), 1u) << c.program << ": ran past the fault";
    EXPECT_TRUE(log.Has(c.line)) << c.program << ": no \"" << c.line << "\"";
    // The frame in which the run stopped is still converted whole.
    EXPECT_EQ(m->frame[199 * 320 + 319], 0xFFFFFFFFu) << c.program;
  }
}

TEST_F(Faults, MfpChannelWithoutAVector) {
  auto m = Boot("VBL.PRG");
  ASSERT_TRUE(st::RunFrame(*m));
  st::MfpWrite(*m, st::kIera, 0x20);
  st::MfpWrite(*m, st::kImra, 0x20);
  st::MfpWrite(*m, st::kTacr, 0x01);
  EXPECT_FALSE(st::RunFrame(*m));
  EXPECT_TRUE(log.Has("unhandled exception vector 77 ($134) from pc $"));
}

TEST_F(Faults, TimerBAtEveryLine) {
  auto m = Boot("TIMER_B.PRG");
  ASSERT_TRUE(st::RunFrame(*m));
  st::MfpWrite(*m, st::kTbdr, 1);  // takes effect at the next reload
  RunFrames(*m, 2);
  uint32_t before = Long(*m, kBox);
  ASSERT_TRUE(st::RunFrame(*m));
  EXPECT_EQ(Long(*m, kBox) - before, 200u);
}

TEST_F(Faults, LookAheadCopyRunsOnItsOwnRam) {
  auto m = Boot("BUSY.PRG");
  RunFrames(*m, 3);
  const uint32_t count = Long(*m, kBox);
  const size_t samples = m->audio.size();
  const std::vector<uint32_t> image = m->frame;

  st::Machine copy = *m;
  copy.look_ahead = true;
  std::fill(copy.frame.begin(), copy.frame.end(), 0u);
  RunFrames(copy, 2);
  EXPECT_GT(Long(copy, kBox), count);
  EXPECT_EQ(Long(*m, kBox), count);  // the original's RAM was not touched
  EXPECT_EQ(copy.frame[0], 0u);      // no image in a silent copy
  EXPECT_EQ(copy.audio.size(), samples);
  EXPECT_EQ(copy.audio_clock, copy.clock);

  ASSERT_TRUE(st::RunFrame(*m));
  EXPECT_GT(Long(*m, kBox), count);
  EXPECT_LT(Long(*m, kBox), Long(copy, kBox));
  EXPECT_EQ(m->frame, image);
}

}  // namespace
