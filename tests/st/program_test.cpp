// Whole-machine runs of the 68000 test programs built with the project:
// each runs for some frames and is checked through the mailbox it writes at
// $1000, the registers, the log and the frame image.
#include <gtest/gtest.h>

#include <cmath>

#include "m68k/m68k.h"
#include "machine_fixture.h"
#include "st/cpu_binding.h"
#include "st/mfp.h"
#include "tests/support/hook_handlers.h"

namespace {

using machine_test::Boot;
using machine_test::LogCapture;
using machine_test::Long;
using machine_test::RunFrames;
using machine_test::Word;

using machine_test::kBox;
constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

class Program : public ::testing::Test {
 protected:
  void TearDown() override { st::SetCurrentMachine(nullptr); }
  LogCapture log;
};

uint32_t Pixel(const st::Machine& m, int x, int y) {
  return m.frame[static_cast<size_t>(y) * 320 + x];
}

TEST_F(Program, ReturnFromEntryEndsTheRun) {
  auto m = Boot("RET_ENTRY.PRG");
  EXPECT_EQ(RunFrames(*m, 5), 1);
  EXPECT_TRUE(m->stopped);
  EXPECT_EQ(Long(*m, kBox), 0x600DF00Du);
  EXPECT_EQ(Long(*m, kBox + 4), 0xFC001Cu);  // the return address TOS gave
  EXPECT_EQ(Long(*m, kBox + 8), 0x10000u);   // the basepage at 4(sp)
  EXPECT_TRUE(log.Has("program returned (rts from its entry)"));
  // A stopped machine stays stopped and its clock no longer moves.
  uint64_t clock = m->clock;
  EXPECT_FALSE(st::RunFrame(*m));
  EXPECT_EQ(m->clock, clock);
}

TEST_F(Program, TosCallsFromBothModesSuperAndSupexec) {
  auto m = Boot("TRAPS.PRG");
  RunFrames(*m, 3);
  ASSERT_EQ(Long(*m, 0x103C), 0x0D0E0A0Du) << "the program did not reach its end";

  // 1. Unimplemented call from user mode: -32, back in user mode on the same
  //    stack; the arguments were read from the user stack.
  EXPECT_EQ(Long(*m, kBox), 0xFFFFFFE0u);
  EXPECT_EQ(Word(*m, kBox + 4) & 0x2000, 0);
  EXPECT_EQ(Long(*m, 0x1006), Long(*m, 0x100A));
  EXPECT_TRUE(log.Has("args: 2222 3333 4444 5555"));
  EXPECT_TRUE(log.Has("unimplemented GEMDOS call 126 from $"));
  EXPECT_TRUE(log.Has("gemdos Cconws: hello from user mode"));
  EXPECT_TRUE(log.Has("gemdos Cconws: hello from supervisor mode"));

  // 2. Super(0) from user mode: the old supervisor stack in D0, supervisor
  //    mode on the user stack.
  EXPECT_EQ(Long(*m, 0x100E), 0x8000u);
  EXPECT_EQ(Word(*m, 0x1012) & 0x2000, 0x2000);
  EXPECT_EQ(Long(*m, 0x1014), Long(*m, 0x100A));

  // 3. From supervisor mode the arguments sit above the exception frame.
  EXPECT_EQ(Long(*m, 0x1018), 0xFFFFFFE0u);
  EXPECT_EQ(Word(*m, 0x101C) & 0x2000, 0x2000);
  EXPECT_EQ(Long(*m, 0x101E), Long(*m, 0x100A));
  EXPECT_TRUE(log.Has("args: 6666 8888 7777"));
  EXPECT_TRUE(log.Has("unimplemented GEMDOS call 125 from $"));

  // 4. Super(old stack) from supervisor mode: D0 is the user stack pointer
  //    register, unchanged since the first Super pushed its 6 bytes of
  //    arguments; user mode again on the stack in use.
  EXPECT_EQ(Long(*m, 0x1022), Long(*m, 0x100A) - 6);
  EXPECT_EQ(Word(*m, 0x1026) & 0x2000, 0);
  EXPECT_EQ(Long(*m, 0x1028), Long(*m, 0x100A));

  // 5. Supexec: the routine ran in supervisor mode on the supervisor stack,
  //    below the exception frame, returning through the RTE stub.
  EXPECT_EQ(Word(*m, 0x1040) & 0x2000, 0x2000);
  EXPECT_EQ(Long(*m, 0x1042), 0x8000u - 6 - 4);
  EXPECT_EQ(Long(*m, 0x1046), 0xFC000Cu);
  EXPECT_EQ(Word(*m, 0x102C) & 0x2000, 0);
  EXPECT_EQ(Long(*m, 0x1032), 0u);

  // 6. Supexec from supervisor mode, then back to user mode.
  EXPECT_EQ(Long(*m, 0x104A), 1u);
  EXPECT_EQ(Word(*m, 0x1036) & 0x2000, 0x2000);
  EXPECT_EQ(Word(*m, 0x1038) & 0x2000, 0);
  EXPECT_EQ(log.Count("unimplemented GEMDOS call 32"), 0);
  EXPECT_EQ(log.Count("unimplemented XBIOS call 38"), 0);
  EXPECT_FALSE(log.Has("gemdos Super("));  // a trace line only
}

TEST_F(Program, SuperIsTracedUnderTrace) {
  auto m = Boot("TRAPS.PRG");
  m->trace = true;
  RunFrames(*m, 3);
  EXPECT_EQ(log.Count("gemdos Super($0)"), 2);
  EXPECT_TRUE(log.Has("gemdos Super($8000)"));
}

TEST_F(Program, DivideByZeroEndsTheRunWithTheExceptionLine) {
  auto m = Boot("DIVZERO.PRG");
  EXPECT_EQ(RunFrames(*m, 5), 1);
  EXPECT_TRUE(m->stopped);
  EXPECT_EQ(Long(*m, kBox + 4), 0u);  // nothing after the division ran
  char line[128];
  std::snprintf(line, sizeof line, "unhandled exception vector 5 ($14) from pc $%06X (sr $0300)",
                Long(*m, kBox));
  EXPECT_TRUE(log.Has(line)) << line;
}

TEST_F(Program, HookInProgramCodeAndIllegalWithoutHook) {
  auto m = Boot("HOOK.PRG");
  // Find the ILLEGAL behind the marker.
  uint32_t hook = 0;
  for (uint32_t a = 0x10100; a < 0x10400; a += 2) {
    if (Long(*m, a) == 0x484F4F4B) {  // "HOOK"
      hook = a + 4;
      break;
    }
  }
  ASSERT_NE(hook, 0u);
  int calls = 0;
  TestHooks handlers;
  m->hooks.Set(hook, handlers.Add([&calls](st::Machine& target) {
    ++calls;
    target.ram[0x1100] = 0x77;  // leaves the PC: execution goes on after it
  }));
  EXPECT_EQ(RunFrames(*m, 3), 1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(m->ram[0x1100], 0x77);
  EXPECT_EQ(Long(*m, kBox), 0x11u);  // ran on after the hooked ILLEGAL
  char line[128];
  std::snprintf(line, sizeof line, "unhandled exception vector 4 ($10) from pc $%06X", hook + 10);
  EXPECT_TRUE(log.Has(line)) << line;
}

TEST_F(Program, HookShadowsARomStub) {
  auto m = Boot("RET_ENTRY.PRG");
  TestHooks handlers;
  m->hooks.Set(0xFC001C, handlers.Add([](st::Machine& target) {
    target.ram[0x1100] = 1;
    st::SetReg(target, m68k::kRegPC, 0xFC001C);  // stay here: an endless wait
  }));
  EXPECT_EQ(RunFrames(*m, 2), 2);
  EXPECT_FALSE(m->stopped);
  EXPECT_EQ(m->ram[0x1100], 1);
  EXPECT_FALSE(log.Has("program returned"));
}

// A hook number whose handler the installed table lacks (or no table at
// all) stops the run with a line naming it, instead of running on.
TEST_F(Program, HookWithoutAHandlerStopsTheRun) {
  struct Case {
    bool table;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    auto m = Boot("RET_ENTRY.PRG");
    TestHooks handlers;
    if (!c.table) st::SetHookHandlers(nullptr);
    m->hooks.Set(0xFC001C, 3);
    RunFrames(*m, 2);
    EXPECT_TRUE(m->stopped) << c.table;
    EXPECT_TRUE(log.Has("hook 3 at $FC001C has no handler")) << c.table;
    EXPECT_FALSE(log.Has("program returned")) << c.table;
  }
}

TEST_F(Program, TimerADelayModeRate) {
  auto m = Boot("TIMER_A.PRG");
  RunFrames(*m, 50);
  const double period = 4 * 256 * st::kCyclesPerMfpClock;
  const double expected = static_cast<double>(m->clock) / period;
  EXPECT_NEAR(static_cast<double>(Long(*m, kBox)), expected, 1.0);
  EXPECT_GT(Long(*m, kBox), 2390u);
}

TEST_F(Program, TimerBEventCountChangesThePaletteEveryHundredLines) {
  auto m = Boot("TIMER_B.PRG");
  RunFrames(*m, 3);
  EXPECT_EQ(Long(*m, kBox), 6u);  // twice per frame
  EXPECT_EQ(Pixel(*m, 0, 0), kRed);
  EXPECT_EQ(Pixel(*m, 319, 99), kRed);
  EXPECT_EQ(Pixel(*m, 0, 100), kGreen);
  EXPECT_EQ(Pixel(*m, 319, 199), kGreen);
  // The second interrupt came after the last line: blue until the VBL.
  EXPECT_EQ(m->shifter.palette[0], 0x0007);
  EXPECT_NE(Pixel(*m, 0, 150), kBlue);
}

TEST_F(Program, VblHandlerCountsFrames) {
  auto m = Boot("VBL.PRG");
  uint32_t acks = 0;
  for (int frame = 1; frame <= 10; ++frame) {
    const st::FrameResult ran = st::RunFrame(*m);
    ASSERT_TRUE(ran.running);
    acks += ran.vbl_acks;
    EXPECT_EQ(acks, static_cast<uint32_t>(frame - 1));
    EXPECT_EQ(m->vbl_acks, 0u);  // handed over: the next frame counts from 0
    EXPECT_TRUE(m->vbl_pending);
  }
  EXPECT_EQ(Long(*m, kBox), 9u);  // the VBL of frame n is taken in frame n+1
}

TEST_F(Program, ScreenBaseChangeShowsFromTheNextFrame) {
  auto m = Boot("SCREEN_BASE.PRG");
  const st::FrameResult first = st::RunFrame(*m);
  ASSERT_TRUE(first.running);
  EXPECT_EQ(Long(*m, kBox), 1u);
  EXPECT_EQ(Pixel(*m, 0, 0), kWhite);  // still the old screen
  EXPECT_EQ(first.screen_flips, 1u);
  EXPECT_EQ(m->shifter.video_base, 0xE0000u);
  const st::FrameResult second = st::RunFrame(*m);
  ASSERT_TRUE(second.running);
  EXPECT_EQ(Pixel(*m, 0, 0), kRed);
  EXPECT_EQ(Pixel(*m, 319, 0), kRed);
  EXPECT_EQ(Pixel(*m, 0, 1), kWhite);
  EXPECT_EQ(second.screen_flips, 0u);  // the first frame's flip is not counted again
}

TEST_F(Program, SixtyHertzFrameAfterSyncWrite) {
  auto m = Boot("SYNC60.PRG");
  EXPECT_DOUBLE_EQ(st::FrameRate(*m), 50.0527094149361);
  ASSERT_TRUE(st::RunFrame(*m));
  EXPECT_EQ(m->frame_start, 160256u);
  EXPECT_GE(m->clock, 160256u);
  EXPECT_EQ(m->shifter.sync_mode, 0);
  EXPECT_DOUBLE_EQ(st::FrameRate(*m), 60.037476422861594);
  ASSERT_TRUE(st::RunFrame(*m));
  EXPECT_EQ(m->frame_start, 160256u + 133604u);
  EXPECT_GE(m->clock, 160256u + 133604u);
  EXPECT_LT(m->clock, 160256u + 133604u + 200u);
}

TEST_F(Program, CpuSpeedMultipliesInstructionsNotFrames) {
  auto m = Boot("BUSY.PRG");
  RunFrames(*m, 2);
  auto measure = [&](int speed) {
    m->cpu_speed = speed;
    uint32_t before = Long(*m, kBox);
    uint64_t clock = m->clock;
    uint32_t acks = 0;
    for (int frame = 0; frame < 5; ++frame) {
      const st::FrameResult ran = st::RunFrame(*m);
      EXPECT_TRUE(ran.running) << "speed " << speed;
      acks += ran.vbl_acks;
    }
    EXPECT_EQ(acks, 5u) << "speed " << speed;
    EXPECT_NEAR(static_cast<double>(m->clock - clock), 5 * 160256.0, 100.0);
    return static_cast<double>(Long(*m, kBox) - before);
  };
  double one = measure(1);
  double three = measure(3);
  EXPECT_GT(one, 10000.0);
  EXPECT_NEAR(three / one, 3.0, 0.03);
}

TEST_F(Program, ACpuSpeedOfAnySizeRunsWholeFrames) {
  // With the CPU stopped a slice costs nothing to run, so speeds whose cycle
  // budget for a frame is far beyond an int are quick to try.
  auto m = Boot("STOP.PRG");
  RunFrames(*m, 1);
  ASSERT_EQ(Long(*m, kBox), 0x570B570Bu);
  const struct {
    int32_t asked;
    int32_t runs_at;
  } cases[] = {{13401, 4096}, {100000, 4096}, {INT32_MAX, 4096}, {0, 1}, {-5, 1}, {64, 64}};
  for (const auto& c : cases) {
    m->cpu_speed = c.asked;
    const uint64_t start = m->frame_start;
    EXPECT_TRUE(st::RunFrame(*m)) << c.asked;
    EXPECT_EQ(m->frame_start, start + 160256) << c.asked;
    EXPECT_GE(m->clock, m->frame_start) << c.asked;
    EXPECT_EQ(m->cpu_speed, c.runs_at);
  }
}

TEST_F(Program, SoundPortsLongWriteIdiomAndMovep) {
  auto m = Boot("YM_PORTS.PRG");
  RunFrames(*m, 2);
  EXPECT_EQ(m->ym.regs[8], 0x0F);
  EXPECT_EQ(m->ym.regs[1], 0x05);
  EXPECT_EQ(m->ym.regs[2], 0xAA);
  EXPECT_EQ(m->ym.regs[3], 0x0B);
  EXPECT_EQ(m->ym.regs[0], 0x00);  // the idiom's low bytes select nothing
  EXPECT_EQ(m->ram[kBox], 0x0F);
  EXPECT_EQ(m->ram[kBox + 1], 0xFF);
  EXPECT_EQ(m->ram[kBox + 2], 0xFF);
  EXPECT_EQ(m->ram[kBox + 3], 0x05);
  EXPECT_EQ(Word(*m, kBox + 4), 0x05FF);
  EXPECT_EQ(Word(*m, kBox + 6), 0x05FF);  // movep.w: $FF8800 then $FF8802
  EXPECT_EQ(m->ram[kBox + 8], 0xAA);
  EXPECT_EQ(m->ram[kBox + 9], 0x0B);
}

}  // namespace
