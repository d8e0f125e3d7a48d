// Register access through the machine: a hook or a TOS call handed a
// machine reaches that machine's registers, in the core while it is current
// and in its stored state otherwise, with the core's own rules either way.
#include <gtest/gtest.h>

#include <memory>

#include "m68k/m68k.h"
#include "machine_fixture.h"
#include "st/cpu_binding.h"

namespace {

using machine_test::NewMachine;

class Registers : public ::testing::Test {
 protected:
  void SetUp() override {
    st::SetCurrentMachine(nullptr);
    current = NewMachine();
    other = NewMachine();
    st::SetCurrentMachine(current.get());
    m68k::SetReg(m68k::kRegD0 + 3, 0x33);
    m68k::SetReg(m68k::kRegA7, 0xA7A7);
  }
  void TearDown() override { st::SetCurrentMachine(nullptr); }
  std::unique_ptr<st::Machine> current;
  std::unique_ptr<st::Machine> other;
};

TEST_F(Registers, TheCurrentMachineIsTheCore) {
  st::SetReg(*current, m68k::kRegD0 + 3, 0x1234);
  EXPECT_EQ(m68k::GetReg(m68k::kRegD0 + 3), 0x1234u);
  m68k::SetReg(m68k::kRegPC, 0x2000);
  EXPECT_EQ(st::GetReg(*current, m68k::kRegPC), 0x2000u);
}

TEST_F(Registers, AnotherMachineKeepsItsOwnAndLeavesTheCoreAlone) {
  const m68k::CpuState core_before = current->cpu.Get();
  st::SetReg(*other, m68k::kRegD0 + 3, 0x1234);
  st::SetReg(*other, m68k::kRegPC, 0x4000);
  EXPECT_EQ(st::GetReg(*other, m68k::kRegD0 + 3), 0x1234u);
  EXPECT_EQ(other->cpu.Get().r[3], 0x1234u);
  EXPECT_EQ(other->cpu.Get().pc, 0x4000u);
  EXPECT_EQ(st::GetReg(*current, m68k::kRegD0 + 3), 0x33u);
  EXPECT_TRUE(current->cpu.Get() == core_before);
  EXPECT_EQ(st::CurrentMachine(), current.get());

  // The change goes with the machine when it becomes current.
  st::SetCurrentMachine(other.get());
  EXPECT_EQ(m68k::GetReg(m68k::kRegD0 + 3), 0x1234u);
  EXPECT_EQ(m68k::GetReg(m68k::kRegPC), 0x4000u);
}

TEST_F(Registers, StatusRegisterOfAStoredStateFollowsTheCoreRules) {
  // Supervisor mode after construction: A7 is the supervisor stack.
  st::SetReg(*other, m68k::kRegA7, 0x8000);
  st::SetReg(*other, m68k::kRegUSP, 0x7000);
  st::SetReg(*other, m68k::kRegSR, 0x0304);  // user mode, Z set
  EXPECT_EQ(st::GetReg(*other, m68k::kRegSR), 0x0304u);
  EXPECT_EQ(st::GetReg(*other, m68k::kRegA7), 0x7000u);  // the user stack now
  EXPECT_EQ(st::GetReg(*other, m68k::kRegISP), 0x8000u);
  EXPECT_EQ(st::GetReg(*current, m68k::kRegA7), 0xA7A7u);
}

TEST_F(Registers, NoMachineCurrent) {
  st::SetCurrentMachine(nullptr);
  st::SetReg(*other, m68k::kRegA0 + 2, 0xA2);
  EXPECT_EQ(st::GetReg(*other, m68k::kRegA0 + 2), 0xA2u);
  EXPECT_EQ(st::GetReg(*current, m68k::kRegD0 + 3), 0x33u);
  EXPECT_EQ(st::CurrentMachine(), nullptr);
}

}  // namespace
