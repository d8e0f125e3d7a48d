// A machine is one value: a copy made between frames carries the CPU
// registers with it, runs on its own, and leaves the machine it was taken
// from exactly as it was; destroying the current machine unbinds the core.
#include <gtest/gtest.h>

#include <algorithm>

#include "m68k/m68k.h"
#include "machine_fixture.h"
#include "st/acia_ikbd.h"
#include "st/cpu_binding.h"

namespace {

using machine_test::Boot;
using machine_test::Long;
using machine_test::RunFrames;

using machine_test::kBox;

class Copies : public ::testing::Test {
 protected:
  void TearDown() override { st::SetCurrentMachine(nullptr); }
};

// Everything a run can change: RAM, registers, every chip, the TOS state,
// the frame image and the sound not yet drained.
void ExpectSameMachine(const st::Machine& a, const st::Machine& b) {
  EXPECT_TRUE(std::equal(a.ram.begin(), a.ram.end(), b.ram.begin())) << "RAM";
  EXPECT_TRUE(a.cpu.Get() == b.cpu.Get()) << "CPU registers";
  EXPECT_EQ(a.clock, b.clock);
  EXPECT_EQ(a.frame_start, b.frame_start);
  EXPECT_EQ(a.cycle_remainder, b.cycle_remainder);
  EXPECT_EQ(a.vbl_pending, b.vbl_pending);
  EXPECT_EQ(a.vbl_acks, b.vbl_acks);
  EXPECT_EQ(a.mfp.regs, b.mfp.regs) << "MFP registers";
  EXPECT_TRUE(a.mfp.timers == b.mfp.timers) << "MFP timers";
  EXPECT_EQ(a.acia.queue, b.acia.queue);
  EXPECT_EQ(a.acia.next, b.acia.next);
  EXPECT_EQ(a.acia.data, b.acia.data);
  EXPECT_EQ(a.acia.full, b.acia.full);
  EXPECT_EQ(a.tos.ikbd_packet, b.tos.ikbd_packet);
  EXPECT_EQ(a.tos.console_keys, b.tos.console_keys);
  EXPECT_EQ(a.tos.shift_state, b.tos.shift_state);
  EXPECT_EQ(a.shifter.palette, b.shifter.palette);
  EXPECT_EQ(a.shifter.video_base, b.shifter.video_base);
  EXPECT_TRUE(a.ym == b.ym) << "YM2149";
  EXPECT_EQ(a.audio_clock, b.audio_clock);
  EXPECT_EQ(a.audio, b.audio);
  EXPECT_EQ(a.frame, b.frame);
  EXPECT_EQ(a.stopped, b.stopped);
}

TEST_F(Copies, LookAheadOnACopyLeavesTheMachineUntouched) {
  // The program counts in registers, Timer A interrupts 2,400 times a second
  // and a key byte waits in the keyboard queue: registers, the MFP and the
  // ACIA all move in a frame.
  auto m = Boot("REGS.PRG");
  RunFrames(*m, 3);
  st::KeyEvent(*m, 0x1E, true);
  const st::Machine before = *m;

  st::Machine copy = *m;
  copy.look_ahead = true;
  st::KeyEvent(copy, 0x1E, false);
  RunFrames(copy, 2);
  EXPECT_GT(Long(copy, kBox), Long(*m, kBox));
  EXPECT_FALSE(copy.cpu.Get() == before.cpu.Get()) << "the copy did not run";

  ExpectSameMachine(*m, before);

  // The real machine goes on as a twin that never had a look-ahead.
  st::Machine twin = before;
  ASSERT_TRUE(st::RunFrame(*m));
  ASSERT_TRUE(st::RunFrame(twin));
  EXPECT_GT(Long(*m, kBox), Long(before, kBox));
  ExpectSameMachine(*m, twin);
}

TEST_F(Copies, CopyOfTheCurrentMachineTakesTheLiveRegisters) {
  auto m = Boot("REGS.PRG");
  RunFrames(*m, 2);
  ASSERT_EQ(st::CurrentMachine(), m.get());
  // Changed in the core only, as a hook or a debugger would.
  m68k::SetReg(m68k::kRegD0 + 5, 0x12345678);
  const st::Machine copy = *m;
  EXPECT_EQ(copy.cpu.Get().r[5], 0x12345678u);

  // Binding another machine keeps the change with the machine it belongs to.
  st::Machine other = copy;
  st::SetCurrentMachine(&other);
  m68k::SetReg(m68k::kRegD0 + 5, 7);
  EXPECT_EQ(m->cpu.Get().r[5], 0x12345678u);
  st::SetCurrentMachine(m.get());
  EXPECT_EQ(m68k::GetReg(m68k::kRegD0 + 5), 0x12345678u);
  EXPECT_EQ(other.cpu.Get().r[5], 7u);
}

TEST_F(Copies, AssigningToTheCurrentMachineLoadsTheCore) {
  auto m = Boot("REGS.PRG");
  RunFrames(*m, 2);
  const st::Machine snapshot = *m;
  RunFrames(*m, 2);
  ASSERT_NE(Long(*m, kBox), Long(snapshot, kBox));
  *m = snapshot;  // back in time, as a rewind would
  EXPECT_TRUE(m->cpu.Get() == snapshot.cpu.Get());
  m68k::CpuState core;
  m68k::GetContext(core);
  EXPECT_TRUE(core == snapshot.cpu.Get());

  st::Machine twin = snapshot;
  ASSERT_TRUE(st::RunFrame(*m));
  ASSERT_TRUE(st::RunFrame(twin));
  ExpectSameMachine(*m, twin);
}

TEST_F(Copies, DestroyedMachineUnbindsItself) {
  {
    auto m = Boot("REGS.PRG");
    RunFrames(*m, 1);
    ASSERT_EQ(st::CurrentMachine(), m.get());
  }
  EXPECT_EQ(st::CurrentMachine(), nullptr);

  // A machine that is not current leaves the binding alone.
  auto m = Boot("REGS.PRG");
  { st::Machine copy = *m; }
  EXPECT_EQ(st::CurrentMachine(), m.get());
  EXPECT_TRUE(st::RunFrame(*m));
}

}  // namespace
