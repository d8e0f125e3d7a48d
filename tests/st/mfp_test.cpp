// The MFP model checked through its register interface on a machine that is
// not running: timers computed from event times, the interrupt controller's
// priorities, software end-of-interrupt and acknowledge.
#include <gtest/gtest.h>

#include "machine_fixture.h"
#include "st/cpu_binding.h"
#include "st/mfp.h"
#include "st/wiring.h"

namespace {

using machine_test::LogCapture;
using machine_test::NewMachine;

// No program is loaded and no frames run, so time moves only when a test sets the clock. Expiries
// and interrupt requests appear only when a test calls for them.
class Mfp : public ::testing::Test {
 protected:
  void SetUp() override {
    st::SetCurrentMachine(nullptr);
    m = NewMachine();
    // As after loading a program.
    m->mfp.regs[st::kAer] = 0x04;
    // Bit 6 of bank B is channel 6. It is the only channel enabled at the start; tests of other
    // channels must enable them or write the pending bits directly.
    m->mfp.regs[st::kIerb] = 0x40;
    m->mfp.regs[st::kImrb] = 0x40;
    m->mfp.regs[st::kVr] = 0x48;
  }
  std::unique_ptr<st::Machine> m;
};

// Mode 1 divides by 4 and a data value of 0 counts as 256, so one period is 1024 MFP clocks, or
// 3342.18625 CPU cycles. The expiry time is stored as a whole cycle, 4342 here, while the period
// keeps its fraction.
TEST_F(Mfp, TimerAStartsAt2400HzAndLogsUnderTrace) {
  LogCapture log;
  m->clock = 1000;
  st::MfpWrite(*m, st::kTacr, 0x01);
  EXPECT_DOUBLE_EQ(m->mfp.timers[st::kTimerA].period, 3342.18625);
  EXPECT_EQ(m->mfp.timers[st::kTimerA].next, 1000u + 3342u);
  EXPECT_FALSE(log.Has("timer A"));  // trace off: silent

  auto traced = NewMachine();
  traced->trace = true;
  st::MfpWrite(*traced, st::kTacr, 0x01);
  EXPECT_TRUE(log.Has("timer A: mode 1 data 256 -> 2400 Hz"));
}

// Writing the mode already set must keep the expiry at 3342, or a program that rewrites the
// register would keep delaying its timer. A new mode counts from the current clock: 2000 + 8355.
// An expiry time of 0 means stopped.
TEST_F(Mfp, SameModeDoesNotRestartOtherModeDoes) {
  st::MfpWrite(*m, st::kTacr, 0x01);
  uint64_t first = m->mfp.timers[st::kTimerA].next;
  m->clock = 2000;
  st::MfpWrite(*m, st::kTacr, 0x01);
  EXPECT_EQ(m->mfp.timers[st::kTimerA].next, first);
  st::MfpWrite(*m, st::kTacr, 0x02);  // prescaler 10
  EXPECT_EQ(m->mfp.timers[st::kTimerA].next,
            2000u + static_cast<uint64_t>(10 * 256 * st::kCyclesPerMfpClock));
  st::MfpWrite(*m, st::kTacr, 0x00);
  EXPECT_EQ(m->mfp.timers[st::kTimerA].next, 0u);
}

// With data 100 the first expiry is at cycle 1305. The later write changes the period at once, but
// the count under way still ends at 1305.
TEST_F(Mfp, DataWriteWhileRunningChangesOnlyLaterPeriods) {
  st::MfpWrite(*m, st::kTadr, 100);
  st::MfpWrite(*m, st::kTacr, 0x01);
  uint64_t next = m->mfp.timers[st::kTimerA].next;
  st::MfpWrite(*m, st::kTadr, 0);
  EXPECT_EQ(m->mfp.timers[st::kTimerA].next, next);
  EXPECT_DOUBLE_EQ(m->mfp.timers[st::kTimerA].period, 4 * 256 * st::kCyclesPerMfpClock);
}

TEST_F(Mfp, ExpiriesCarryTheFractionAndShareOnePendingBit) {
  st::MfpWrite(*m, st::kIera, 0x20);
  st::MfpWrite(*m, st::kImra, 0x20);
  st::MfpWrite(*m, st::kTacr, 0x01);  // 3342.18625 cycles
  // The clock is at 334250, just past the 100th expiry at 334218.625. The next is at 337560;
  // dropping the fraction each time would give 337542, 18 cycles early.
  m->clock = 100 * 3342 + 50;
  st::ProcessTimers(*m);
  // 100 expiries: the fractions add up to 18.6 cycles.
  EXPECT_EQ(m->mfp.timers[st::kTimerA].next, 3342u + 334218u);  // 3342 + floor(100 x period)
  EXPECT_EQ(m->mfp.regs[st::kIpra], 0x20);
  // The vector is the base 0x40 plus the channel number, 13 for timer A.
  EXPECT_EQ(st::MfpAcknowledge(m->mfp), 0x4D);
  EXPECT_EQ(m->mfp.regs[st::kIpra], 0);
  EXPECT_EQ(st::MfpRequest(m->mfp), 0);  // one interrupt for all of them
}

TEST_F(Mfp, DisabledChannelExpiresWithoutPending) {
  st::MfpWrite(*m, st::kTacr, 0x01);
  m->clock = 10000;
  st::ProcessTimers(*m);
  EXPECT_EQ(m->mfp.regs[st::kIpra], 0);
  // The timer keeps its rhythm without an interrupt: two expiries have passed and the third is due
  // at 10026.
  EXPECT_GT(m->mfp.timers[st::kTimerA].next, 10000u);
}

// A request is a 16-bit set of channels with bank A in the high byte. With bit 3 of the vector
// register set, only channels above the highest one in service remain, so 13 blocks 8 but not 14.
TEST_F(Mfp, InServicePriority) {
  // Channel 13 in service with software end-of-interrupt.
  m->mfp.regs[st::kIsra] = 0x20;
  m->mfp.regs[st::kImra] = 0xFF;
  m->mfp.regs[st::kIera] = 0xFF;
  m->mfp.regs[st::kIpra] = 0x01;  // channel 8, lower
  EXPECT_EQ(st::MfpRequest(m->mfp), 0);
  m->mfp.regs[st::kIpra] = 0x41;  // and channel 14, higher
  EXPECT_EQ(st::MfpRequest(m->mfp), 0x4000);
  // Without software end-of-interrupt the in-service bits do not matter.
  m->mfp.regs[st::kVr] = 0x40;
  EXPECT_EQ(st::MfpRequest(m->mfp), 0x4100);
}

TEST_F(Mfp, AcknowledgeAndEndOfInterrupt) {
  st::MfpWrite(*m, st::kIera, 0x21);
  st::MfpWrite(*m, st::kImra, 0x21);
  st::RaiseChannel(*m, 13);
  st::RaiseChannel(*m, 8);
  EXPECT_EQ(st::MfpAcknowledge(m->mfp), 0x4D);
  EXPECT_EQ(m->mfp.regs[st::kIsra], 0x20);
  EXPECT_EQ(st::MfpRequest(m->mfp), 0);  // channel 8 waits behind 13
  // Writing 0 clears an in-service bit and writing 1 keeps it. 0xDF therefore ends channel 13
  // alone and lets channel 8 through.
  st::MfpWrite(*m, st::kIsra, 0xDF);
  EXPECT_EQ(m->mfp.regs[st::kIsra], 0);
  EXPECT_EQ(st::MfpRequest(m->mfp), 0x0100);
  EXPECT_EQ(st::MfpAcknowledge(m->mfp), 0x48);
  EXPECT_EQ(st::MfpAcknowledge(m->mfp), 24);  // nothing left: spurious
}

// Acknowledging takes the highest pending and unmasked channel, even with channel 15 in service.
// Holding back lower channels is the job of MfpRequest, so callers need to ask it first.
TEST_F(Mfp, AcknowledgeIgnoresInServiceAndUsesBankAFirst) {
  m->mfp.regs[st::kImra] = 0xFF;
  m->mfp.regs[st::kImrb] = 0xFF;
  m->mfp.regs[st::kIpra] = 0x02;  // channel 9
  m->mfp.regs[st::kIprb] = 0x80;  // channel 7
  m->mfp.regs[st::kIsra] = 0x80;  // channel 15 in service
  EXPECT_EQ(st::MfpAcknowledge(m->mfp), 0x49);
  EXPECT_EQ(st::MfpAcknowledge(m->mfp), 0x47);
  EXPECT_EQ(m->mfp.regs[st::kIsrb], 0x80);
}

TEST_F(Mfp, DisablingDropsPendingAndRaiseNeedsEnable) {
  st::MfpWrite(*m, st::kIera, 0xFF);
  st::RaiseChannel(*m, 8);
  st::RaiseChannel(*m, 15);
  EXPECT_EQ(m->mfp.regs[st::kIpra], 0x81);
  // Disabling erases the pending bits rather than hiding them, and a channel raised while disabled
  // is lost, not remembered.
  st::MfpWrite(*m, st::kIera, 0);
  EXPECT_EQ(m->mfp.regs[st::kIpra], 0);
  st::RaiseChannel(*m, 8);
  EXPECT_EQ(m->mfp.regs[st::kIpra], 0);
  st::RaiseChannel(*m, 6);  // enabled after loading
  EXPECT_EQ(m->mfp.regs[st::kIprb], 0x40);
  st::MfpWrite(*m, st::kIprb, 0xBF);  // writing 0 clears, writing 1 keeps
  EXPECT_EQ(m->mfp.regs[st::kIprb], 0);
  st::MfpWrite(*m, st::kIprb, 0xFF);  // pending bits cannot be set by the CPU
  EXPECT_EQ(m->mfp.regs[st::kIprb], 0);
}

// The keyboard line is active low on bit 4: a full ACIA turns 0xFF into 0xEF. The pin follows the
// ACIA, so the CPU's write of 0 does not show.
TEST_F(Mfp, GpipShowsTheKeyboardLine) {
  EXPECT_EQ(st::MfpRead(*m, st::kGpip), 0xFF);
  m->acia.full = true;
  EXPECT_EQ(st::MfpRead(*m, st::kGpip), 0xEF);
  st::MfpWrite(*m, st::kGpip, 0x00);
  EXPECT_EQ(st::MfpRead(*m, st::kGpip), 0xEF);
}

// Timer A's control register keeps five bits, and the shared C and D register keeps two three-bit
// fields. An index past the registers ignores writes and reads 0xFF.
TEST_F(Mfp, RegisterMasksAndUnusedIndexes) {
  st::MfpWrite(*m, st::kTacr, 0xFF);
  EXPECT_EQ(st::MfpRead(*m, st::kTacr), 0x1F);
  st::MfpWrite(*m, st::kTcdcr, 0xFF);
  EXPECT_EQ(st::MfpRead(*m, st::kTcdcr), 0x77);
  st::MfpWrite(*m, 27, 0x12);
  EXPECT_EQ(st::MfpRead(*m, 27), 0xFF);
  st::MfpWrite(*m, st::kUdr, 0x12);
  EXPECT_EQ(st::MfpRead(*m, st::kUdr), 0x12);
}

TEST_F(Mfp, DataRegisterReadsTheRunningCount) {
  st::MfpWrite(*m, st::kTadr, 200);
  EXPECT_EQ(st::MfpRead(*m, st::kTadr), 200);  // stopped: the stored value
  st::MfpWrite(*m, st::kTacr, 0x07);           // prescaler 200
  const double period = 200 * 200 * st::kCyclesPerMfpClock;
  EXPECT_EQ(st::MfpRead(*m, st::kTadr), 200);  // just started: full count
  m->clock = static_cast<uint64_t>(period / 2);
  EXPECT_EQ(st::MfpRead(*m, st::kTadr), 100);
  // One count lasts about 652.77 cycles. With only 10 cycles left the register still reads 1,
  // because a part of a count is rounded up and 0 is not shown.
  m->clock = static_cast<uint64_t>(period) - 10;
  EXPECT_EQ(st::MfpRead(*m, st::kTadr), 1);
}

// Mode 8 counts events instead of time, so no expiry is scheduled and reads return the stored
// count rather than one worked out from the clock.
TEST_F(Mfp, TimerBEventCountReadsLinesLeft) {
  st::MfpWrite(*m, st::kTbdr, 100);  // stopped: the count follows the data
  st::MfpWrite(*m, st::kTbcr, 0x08);
  EXPECT_EQ(m->mfp.timers[st::kTimerB].next, 0u);
  EXPECT_EQ(st::MfpRead(*m, st::kTbdr), 100);
  m->mfp.timers[st::kTimerB].count = 37;
  EXPECT_EQ(st::MfpRead(*m, st::kTbdr), 37);
}

TEST_F(Mfp, TimersCAndDShareTheirControlRegister) {
  // Bits 4 to 6 select C's mode and bits 0 to 2 select D's. Each field has to be compared with its
  // old value separately, or a write meant for D would restart C.
  st::MfpWrite(*m, st::kTcdcr, 0x51);  // C prescaler 64, D prescaler 4
  EXPECT_NE(m->mfp.timers[st::kTimerC].next, 0u);
  EXPECT_NE(m->mfp.timers[st::kTimerD].next, 0u);
  EXPECT_DOUBLE_EQ(m->mfp.timers[st::kTimerC].period, 64 * 256 * st::kCyclesPerMfpClock);
  uint64_t c_next = m->mfp.timers[st::kTimerC].next;
  m->clock = 50;
  st::MfpWrite(*m, st::kTcdcr, 0x52);  // only D changes
  EXPECT_EQ(m->mfp.timers[st::kTimerC].next, c_next);
  EXPECT_EQ(m->mfp.timers[st::kTimerD].next,
            50u + static_cast<uint64_t>(10 * 256 * st::kCyclesPerMfpClock));
  st::MfpWrite(*m, st::kTcdcr, 0x02);
  EXPECT_EQ(m->mfp.timers[st::kTimerC].next, 0u);
}

}  // namespace
