// The MFP and the ACIA + IKBD on their own: each operation, given the chip's
// state and the present cycle, answers what the board is to do (end the CPU
// slice, move the interrupt line, log a line). Then the wiring, acting on
// those answers for the machine the core works on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "machine_fixture.h"
#include "st/acia_ikbd.h"
#include "st/cpu_binding.h"
#include "st/mfp.h"
#include "st/wiring.h"

namespace {

using Lines = std::vector<std::string>;

// The present cycle that the chip operations are given. It is nonzero because a next expiry or
// delivery of 0 means that nothing is scheduled, so 1000 plus a delay cannot be taken for an idle
// chip.
constexpr uint64_t kNow = 1000;

// One register write and the answer it must give. Each case gets a fresh Mfp, so with a null setup
// no timer runs and no request is up before the write.
struct MfpWriteCase {
  const char* what;
  std::function<void(st::Mfp&)> setup;
  int index;
  uint8_t value;
  bool trace;
  // True in the table just where a stopped timer starts, as its first expiry may fall inside the
  // slice already under way. Stopping a timer, rewriting its running mode or choosing event count
  // brings no such expiry.
  bool end_slice;
  // Tells of a change in the interrupt output, not of its level: writing 0xFE to an IPRA of 0x21
  // leaves 0x20 pending and the output up, so this is false there.
  bool irq_changed;
  bool irq;  // checked when the output changed
  Lines log;
};

TEST(MfpEffects, RegisterWrites) {
  // Timer A in mid-run: mode 1 divides the 2,457,600 Hz timer clock by 4, and 256 counts of that
  // make 2400 Hz, which is a period of 3342.18625 CPU cycles.
  const auto running_a = [](st::Mfp& mfp) {
    mfp.regs[st::kTacr] = 0x01;
    mfp.timers[st::kTimerA].next = 5000;
    mfp.timers[st::kTimerA].period = 3342.18625;
  };
  // A data register of 0 counts as 256, hence "data 256" in the log lines of fresh timers. In the
  // 0x51 written to TCDCR, the high digit is timer C's mode and the low digit timer D's: mode 5
  // divides by 64, so 2457600 / (64 * 256) gives 150 Hz.
  const std::vector<MfpWriteCase> cases = {
      {"timer A started", nullptr, st::kTacr, 0x01, false, true, false, false, {}},
      {"timer A started under trace",
       nullptr,
       st::kTacr,
       0x01,
       true,
       true,
       false,
       false,
       {"timer A: mode 1 data 256 -> 2400 Hz"}},
      {"timer A rewritten in its running mode",
       running_a,
       st::kTacr,
       0x01,
       true,
       false,
       false,
       false,
       {}},
      {"timer A stopped", running_a, st::kTacr, 0x00, true, false, false, false, {}},
      {"timer B to event count", nullptr, st::kTbcr, 0x08, true, false, false, false, {}},
      {"timers C and D started by one write",
       nullptr,
       st::kTcdcr,
       0x51,
       true,
       true,
       false,
       false,
       {"timer C: mode 5 data 256 -> 150 Hz", "timer D: mode 1 data 256 -> 2400 Hz"}},
      {"unmasking a pending channel",
       [](st::Mfp& mfp) { mfp.regs[st::kIera] = mfp.regs[st::kIpra] = 0x20; },
       st::kImra,
       0x20,
       false,
       false,
       true,
       true,
       {}},
      {"disabling the requesting channel",
       [](st::Mfp& mfp) { mfp.regs[st::kIera] = mfp.regs[st::kImra] = mfp.regs[st::kIpra] = 0x20; },
       st::kIera,
       0x00,
       false,
       false,
       true,
       false,
       {}},
      {"end of interrupt lets a lower channel through",
       [](st::Mfp& mfp) {
         // Bit 3 of the vector register selects software end of interrupt: a channel stays in
         // service until its ISR bit is cleared by a write.
         mfp.regs[st::kVr] = 0x48;
         // Bits 5 and 0 are channels 13 and 8. While 13 is in service, the pending 8 is held back.
         // The write of 0xDF clears bit 5 alone, because one bits leave ISRA as it is, and the
         // output then rises for channel 8.
         mfp.regs[st::kIera] = mfp.regs[st::kImra] = 0x21;
         mfp.regs[st::kIsra] = 0x20;
         mfp.regs[st::kIpra] = 0x01;
       },
       st::kIsra,
       0xDF,
       false,
       false,
       true,
       true,
       {}},
      {"clearing a masked request",
       [](st::Mfp& mfp) { mfp.regs[st::kIera] = mfp.regs[st::kIpra] = 0x20; },
       st::kIpra,
       0x00,
       false,
       false,
       false,
       false,
       {}},
      {"clearing one of two requests",
       [](st::Mfp& mfp) { mfp.regs[st::kIera] = mfp.regs[st::kImra] = mfp.regs[st::kIpra] = 0x21; },
       st::kIpra,
       0xFE,
       false,
       false,
       false,
       false,
       {}},
      {"data of a stopped timer", nullptr, st::kTadr, 5, true, false, false, false, {}},
      {"past the last register", nullptr, 24, 0xFF, true, false, false, false, {}},
  };
  for (const MfpWriteCase& c : cases) {
    st::Mfp mfp;
    if (c.setup) c.setup(mfp);
    const st::MfpEffects effects = st::MfpWrite(mfp, c.index, c.value, kNow, c.trace);
    EXPECT_EQ(effects.end_slice, c.end_slice) << c.what;
    EXPECT_EQ(effects.irq_changed, c.irq_changed) << c.what;
    // Where the output did not change, the table's irq column is a mere filler and may differ from
    // the real level, as in "clearing one of two requests".
    if (c.irq_changed) {
      EXPECT_EQ(effects.irq, c.irq) << c.what;
    }
    EXPECT_EQ(effects.log, c.log) << c.what;
    // Checked for each case, changed or not: the level in the answer must agree with the one
    // worked out from the registers after the write.
    EXPECT_EQ(effects.irq, st::MfpInterrupt(mfp)) << c.what;
  }
}

TEST(MfpEffects, StartedTimerExpiresAfterOnePeriodFromNow) {
  st::Mfp mfp;
  mfp.regs[st::kTadr] = 100;
  st::MfpWrite(mfp, st::kTacr, 0x01, kNow, false);  // prescaler 4: 1305.5 cycles
  // The fraction is dropped from the due cycle: 100 counts of 4 ticks last 1305.54 cycles, so the
  // expiry is at 2305.
  EXPECT_EQ(st::NextTimerExpiry(mfp), kNow + 1305);
}

// Enable and mask act at different points: without the IERA bit an expiry leaves nothing pending,
// while without the IMRA bit it becomes pending but does not raise the output.
struct TimerCase {
  const char* what;
  uint8_t enable;   // IERA
  uint8_t mask;     // IMRA
  bool other_busy;  // channel 6 already requesting
  uint64_t clock;
  bool irq_changed;
  uint8_t pending;  // IPRA after
  // Moves on by whole periods past the clock even when the channel is disabled. At clock 4500 the
  // expiries of 2000, 3000 and 4000 are used up, which leaves 5000.
  uint64_t next;    // Timer A's next expiry after
};

TEST(MfpEffects, TimerExpiries) {
  // Timer A expires at 2000 and every 1000 cycles after.
  const std::vector<TimerCase> cases = {
      {"before the expiry", 0x20, 0x20, false, 1999, false, 0x00, 2000},
      {"at the expiry", 0x20, 0x20, false, 2000, true, 0x20, 3000},
      {"three expiries, one change", 0x20, 0x20, false, 4500, true, 0x20, 5000},
      {"masked channel", 0x20, 0x00, false, 2000, false, 0x20, 3000},
      {"disabled channel", 0x00, 0x20, false, 2000, false, 0x00, 3000},
      {"output already up", 0x20, 0x20, true, 2000, false, 0x20, 3000},
  };
  for (const TimerCase& c : cases) {
    st::Mfp mfp;
    mfp.regs[st::kTacr] = 0x01;
    // The first value is the next expiry and the second the period, both in CPU cycles.
    mfp.timers[st::kTimerA] = {2000, 1000.0, 0.0, 0};
    mfp.regs[st::kIera] = c.enable;
    mfp.regs[st::kImra] = c.mask;
    // Channel 6 is bit 6 of the B registers. With its request the output is up before Timer A
    // expires, so the expiry sets its pending bit but reports no change.
    if (c.other_busy) mfp.regs[st::kIerb] = mfp.regs[st::kImrb] = mfp.regs[st::kIprb] = 0x40;
    const st::MfpEffects effects = st::ProcessTimers(mfp, c.clock);
    EXPECT_EQ(effects.irq_changed, c.irq_changed) << c.what;
    if (c.irq_changed) {
      EXPECT_TRUE(effects.irq) << c.what;
    }
    // An expiry may move the interrupt line, but in none of these cases does it ask for the slice
    // to end.
    EXPECT_FALSE(effects.end_slice) << c.what;
    EXPECT_EQ(mfp.regs[st::kIpra], c.pending) << c.what;
    EXPECT_EQ(mfp.timers[st::kTimerA].next, c.next) << c.what;
  }
}

// In mode 8 timer B counts events instead of cycles. The first event takes the count from 2 to 1
// and changes nothing; the second reaches zero, raises channel 8 and reloads the count from the
// data register.
TEST(MfpEffects, EventCountRaisesAtZero) {
  st::Mfp mfp;
  mfp.regs[st::kTbcr] = 0x08;
  mfp.regs[st::kTbdr] = 2;
  mfp.regs[st::kIera] = mfp.regs[st::kImra] = 0x01;  // channel 8
  mfp.timers[st::kTimerB].count = 2;
  EXPECT_FALSE(st::CountEvent(mfp, st::kTimerB).irq_changed);
  const st::MfpEffects effects = st::CountEvent(mfp, st::kTimerB);
  EXPECT_TRUE(effects.irq_changed);
  EXPECT_TRUE(effects.irq);
  EXPECT_EQ(mfp.timers[st::kTimerB].count, 2);
}

// An expiry of 0 marks a stopped timer and must be skipped, or it would win each comparison as the
// smallest value. With no timer running the result is itself 0.
TEST(MfpEffects, NextTimerExpiryIsTheEarliestRunning) {
  st::Mfp mfp;
  EXPECT_EQ(st::NextTimerExpiry(mfp), 0u);
  mfp.timers[st::kTimerA].next = 9000;
  mfp.timers[st::kTimerD].next = 4000;
  EXPECT_EQ(st::NextTimerExpiry(mfp), 4000u);
  mfp.timers[st::kTimerD].next = 0;
  EXPECT_EQ(st::NextTimerExpiry(mfp), 9000u);
}

struct AciaCase {
  const char* what;
  std::function<void(st::AciaIkbd&)> setup;
  std::function<st::AciaEffects(st::AciaIkbd&)> act;  // at kNow
  // True for a key even when the delivery time stays as it was, as with a key behind a waiting
  // byte.
  bool end_slice;
  Lines log;
  std::vector<uint8_t> queue;  // after
  // Stays 0 while a byte sits unread in the data register, since the wait for the next one starts
  // at the read.
  uint64_t next;               // after
};

TEST(AciaEffects, Operations) {
  // A delivery is already due at 5000, so a further key joins the queue without putting that time
  // off.
  const auto waiting = [](st::AciaIkbd& acia) {
    acia.queue = {0x10};
    acia.next = 5000;
  };
  // A release is the scan code with bit 7 set, 0x1E becoming 0x9E, and mouse steps are signed
  // bytes, -2 becoming 0xFE. A command has no effect and no log line until its last byte: 0x80
  // alone does nothing, and the 0x01 after it completes the reset.
  const std::vector<AciaCase> cases = {
      {"key into an idle ACIA",
       nullptr,
       [](st::AciaIkbd& a) { return st::KeyEvent(a, kNow, 0x1E, true); },
       true,
       {},
       {0x1E},
       kNow + st::kAciaByteCycles},
      {"key behind a waiting byte",
       waiting,
       [](st::AciaIkbd& a) { return st::KeyEvent(a, kNow, 0x1E, false); },
       true,
       {},
       {0x10, 0x9E},
       5000},
      {"key while a byte waits to be read",
       [](st::AciaIkbd& a) { a.full = true; },
       [](st::AciaIkbd& a) { return st::KeyEvent(a, kNow, 0x1E, true); },
       true,
       {},
       {0x1E},
       0},
      {"joystick as it was",
       [](st::AciaIkbd& a) { a.joy_state[1] = 0x81; },
       [](st::AciaIkbd& a) { return st::JoystickEvent(a, kNow, 1, 0x81); },
       false,
       {},
       {},
       0},
      {"mouse switched off",
       [](st::AciaIkbd& a) { a.mouse_on = false; },
       [](st::AciaIkbd& a) { return st::MouseEvent(a, kNow, 50, 50, 0); },
       false,
       {},
       {},
       0},
      {"mouse motion",
       nullptr,
       [](st::AciaIkbd& a) { return st::MouseEvent(a, kNow, 3, -2, 0); },
       true,
       {},
       {0xF8, 3, 0xFE},
       kNow + st::kAciaByteCycles},
      {"first byte of a two-byte command",
       nullptr,
       [](st::AciaIkbd& a) { return st::IkbdCommand(a, kNow, 0x80, true); },
       false,
       {},
       {},
       0},
      {"reset completed under trace",
       [](st::AciaIkbd& a) { a.command = {0x80}; },
       [](st::AciaIkbd& a) { return st::IkbdCommand(a, kNow, 0x01, true); },
       true,
       Lines{"ikbd: command $80"},
       {0xF0},
       kNow + st::kAciaByteCycles},
      {"mouse off, without trace",
       nullptr,
       [](st::AciaIkbd& a) { return st::IkbdCommand(a, kNow, 0x12, false); },
       false,
       {},
       {},
       0},
      {"nothing to queue",
       nullptr,
       [](st::AciaIkbd& a) { return st::QueueBytes(a, kNow, nullptr, 0); },
       false,
       {},
       {},
       0},
  };
  for (const AciaCase& c : cases) {
    st::AciaIkbd acia;
    if (c.setup) c.setup(acia);
    const st::AciaEffects effects = c.act(acia);
    EXPECT_EQ(effects.end_slice, c.end_slice) << c.what;
    EXPECT_EQ(effects.log, c.log) << c.what;
    EXPECT_EQ(std::vector<uint8_t>(acia.queue.begin(), acia.queue.end()), c.queue) << c.what;
    EXPECT_EQ(acia.next, c.next) << c.what;
  }
}

TEST(AciaEffects, ReadingTheDataRegister) {
  st::AciaIkbd acia;
  acia.data = 0x39;
  acia.full = true;
  acia.queue = {0xB9};
  st::AciaDataRead read = st::AciaReadData(acia, 50000);
  EXPECT_EQ(read.value, 0x39);
  EXPECT_TRUE(read.effects.end_slice);  // the next byte is due inside the slice's span
  EXPECT_FALSE(acia.full);
  EXPECT_EQ(acia.next, 50000u + st::kAciaByteCycles);

  // Had this read restarted the wait, the next delivery would move from 60240 to 61240.
  read = st::AciaReadData(acia, 51000);  // again: the register was already free
  EXPECT_EQ(read.value, 0x39);
  EXPECT_FALSE(read.effects.end_slice);
  EXPECT_EQ(acia.next, 50000u + st::kAciaByteCycles);
}

// 0 stands for "no delivery to wait for", either because the queue is empty or because the
// register is full. An overdue delivery is placed one cycle ahead, so the answer lies after the
// present cycle.
TEST(AciaEffects, NextDelivery) {
  st::AciaIkbd acia;
  EXPECT_EQ(st::NextAciaDelivery(acia, 100), 0u);  // nothing queued
  acia.queue = {0x10};
  acia.next = 5000;
  EXPECT_EQ(st::NextAciaDelivery(acia, 100), 5000u);
  EXPECT_EQ(st::NextAciaDelivery(acia, 7000), 7001u);  // overdue: right after this cycle
  acia.full = true;
  EXPECT_EQ(st::NextAciaDelivery(acia, 100), 0u);  // waits for the register to be read
}

// The wiring acts on the chips' answers for the machine the core works on:
// the core's interrupt level and the end of its slice.
struct WiringCase {
  const char* what;
  std::function<void(st::Machine&)> act;
  // The MFP requests level 6 and a pending VBL level 4; the higher one wins.
  int irq_level;
  bool end_slice;
};

TEST(Wiring, ActsOnTheChipsAnswers) {
  const std::vector<WiringCase> cases = {
      {"timer started", [](st::Machine& m) { st::MfpWrite(m, st::kTacr, 0x01); }, 0, true},
      {"channel unmasked",
       [](st::Machine& m) {
         // Set directly in the registers, which the wiring does not see; the write to IMRA is what
         // reports the change.
         m.mfp.regs[st::kIera] = m.mfp.regs[st::kIpra] = 0x20;
         st::MfpWrite(m, st::kImra, 0x20);
       },
       6, false},
      {"request dropped under a pending VBL",
       [](st::Machine& m) {
         m.mfp.regs[st::kIera] = m.mfp.regs[st::kImra] = m.mfp.regs[st::kIpra] = 0x20;
         // Brings the core to level 6 first, so that the IERA write has a request to drop. The
         // level must then fall to 4 for the VBL, not to 0.
         st::UpdateIrq(m);
         m.vbl_pending = true;
         st::MfpWrite(m, st::kIera, 0x00);
       },
       4, false},
      {"timer expiry",
       [](st::Machine& m) {
         m.mfp.regs[st::kIera] = m.mfp.regs[st::kImra] = 0x20;
         m.mfp.timers[st::kTimerA] = {500, 1000.0, 0.0, 0};
         m.clock = 600;
         st::ProcessTimers(m);
       },
       6, false},
      {"key queued", [](st::Machine& m) { st::KeyEvent(m, 0x39, true); }, 0, true},
      {"data register read",
       [](st::Machine& m) {
         // The queue is empty here, yet freeing a full register still ends the slice.
         m.acia.full = true;
         st::AciaReadData(m);
       },
       0, true},
      {"command queueing nothing", [](st::Machine& m) { st::IkbdCommand(m, 0x12); }, 0, false},
  };
  for (const WiringCase& c : cases) {
    auto m = machine_test::NewMachine();
    // Binds the machine to the core, whose interrupt level and slice flag are read back below.
    st::SetCurrentMachine(m.get());
    c.act(*m);
    const m68k::CpuState core = m->cpu.Get();
    EXPECT_EQ(core.irq_level, c.irq_level) << c.what;
    EXPECT_EQ(core.end_slice != 0, c.end_slice) << c.what;
    st::SetCurrentMachine(nullptr);
  }
}

TEST(Wiring, TraceLinesReachTheLog) {
  machine_test::LogCapture log;
  auto m = machine_test::NewMachine();
  m->trace = true;
  st::MfpWrite(*m, st::kTcdcr, 0x51);
  st::IkbdCommand(*m, 0x12);
  const Lines lines = log.Lines();
  const Lines want = {"timer C: mode 5 data 256 -> 150 Hz", "timer D: mode 1 data 256 -> 2400 Hz",
                      "ikbd: command $12"};
  // Also keeps the unsigned subtraction below from wrapping when too few lines were logged.
  ASSERT_GE(lines.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    // Compares the last three lines, and by substring, so earlier lines and text around the
    // message do not matter.
    EXPECT_NE(lines[lines.size() - want.size() + i].find(want[i]), std::string::npos) << i;
  }
}

}  // namespace
