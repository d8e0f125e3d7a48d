// Registers, the two stack pointers, the context block and reset.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/m68k/fixture.h"

namespace m68ktest {
namespace {

using m68k::Execute;
using m68k::GetReg;
using m68k::SetReg;

class RegistersTest : public CoreTest {};

// Writing SR swaps A7 with the stack pointer of the new mode; the saved
// pointer of the other mode keeps its value.
TEST_F(RegistersTest, SrWriteSwapsTheStackPointers) {
  EXPECT_EQ(A7(), kSsp);
  EXPECT_EQ(GetReg(m68k::kRegISP), kSsp);
  SetReg(m68k::kRegUSP, kUsp);
  EXPECT_EQ(A7(), kSsp) << "setting the saved USP leaves A7 alone";

  SetReg(m68k::kRegSR, 0x0000);
  EXPECT_EQ(A7(), kUsp);
  EXPECT_EQ(GetReg(m68k::kRegUSP), kUsp);
  EXPECT_EQ(GetReg(m68k::kRegISP), kSsp);

  SetReg(m68k::kRegA7, 0x5800);
  EXPECT_EQ(GetReg(m68k::kRegUSP), 0x5800u) << "in user mode A7 is the USP";
  EXPECT_EQ(GetReg(m68k::kRegISP), kSsp);

  SetReg(m68k::kRegSR, 0x2700);
  EXPECT_EQ(A7(), kSsp);
  EXPECT_EQ(GetReg(m68k::kRegUSP), 0x5800u);
  EXPECT_EQ(GetReg(m68k::kRegISP), kSsp);

  // No change of S, no swap.
  SetReg(m68k::kRegA7, 0x7000);
  SetReg(m68k::kRegSR, 0x2300);
  EXPECT_EQ(A7(), 0x7000u);
  EXPECT_EQ(GetReg(m68k::kRegUSP), 0x5800u);
  EXPECT_EQ(Sr(), 0x2300u);
}

// Only T, S, the mask and the five condition codes exist in SR.
TEST_F(RegistersTest, UnusedSrBitsReadAsZero) {
  SetReg(m68k::kRegSR, 0xFFFF);
  EXPECT_EQ(Sr(), 0xA71Fu);
}

TEST_F(RegistersTest, DataAndAddressRegistersRoundTrip) {
  for (int reg = m68k::kRegD0; reg < m68k::kRegA7; ++reg) {
    SetReg(reg, 0x01010101u * uint32_t(reg + 1));
  }
  for (int reg = m68k::kRegD0; reg < m68k::kRegA7; ++reg) {
    EXPECT_EQ(GetReg(reg), 0x01010101u * uint32_t(reg + 1)) << "register " << reg;
  }
  SetReg(m68k::kRegPC, 0x2000);
  EXPECT_EQ(Pc(), 0x2000u);
}

// PPC is the address of the instruction being executed.
TEST_F(RegistersTest, PpcIsTheCurrentInstruction) {
  Code(kStart + 4, {0x33C0, 0x00F0, 0x0000});  // move.w d0, ($F00000).l
  uint32_t ppc = 0;
  W().on_io_write = [&](uint32_t, uint32_t, int) { ppc = GetReg(m68k::kRegPPC); };
  Execute(30);
  EXPECT_EQ(ppc, kStart + 4);
}

std::vector<uint8_t> SaveContext() {
  std::vector<uint8_t> block(m68k::ContextSize());
  m68k::GetContext(block.data());
  return block;
}

struct Snapshot {
  uint32_t regs[21];
  bool operator==(const Snapshot& other) const {
    for (int i = 0; i < 20; ++i) {
      if (regs[i] != other.regs[i]) return false;
    }
    return true;
  }
};

Snapshot Take() {
  Snapshot s{};
  for (int reg = 0; reg <= m68k::kRegISP; ++reg) s.regs[reg] = GetReg(reg);
  return s;
}

// A register-only loop: what it computes depends on every register it uses
// and on the PC, so rerunning it from a saved context shows whether the
// context held all of them.
TEST_F(RegistersTest, ContextRoundTripRepeatsTheRun) {
  ASSERT_GT(m68k::ContextSize(), 0u);
  Code(kStart, {
                   0x5280,  // addq.l #1, d0
                   0xD280,  // add.l d0, d1
                   0xE799,  // rol.l #3, d1
                   0xB181,  // eor.l d0, d1
                   0x60F6,  // bra.s $1000
               });
  SetReg(m68k::kRegD0, 0x12345678);
  SetReg(m68k::kRegD0 + 1, 0x9ABCDEF0);
  Execute(100);  // somewhere inside the loop
  std::vector<uint8_t> saved = SaveContext();
  Snapshot before = Take();

  int first = Execute(1000);
  Snapshot after_first = Take();
  EXPECT_FALSE(after_first == before);

  m68k::SetContext(saved.data());
  EXPECT_TRUE(Take() == before);
  int second = Execute(1000);
  EXPECT_EQ(second, first);
  EXPECT_TRUE(Take() == after_first);
}

TEST_F(RegistersTest, ContextKeepsModeAndBothStackPointers) {
  EnterUserMode(0x0B);
  SetReg(m68k::kRegA7, 0x5F00);
  SetReg(m68k::kRegA0 + 3, 0xCAFEF00D);
  std::vector<uint8_t> saved = SaveContext();

  m68k::PulseReset();
  SetReg(m68k::kRegA0 + 3, 0);
  SetReg(m68k::kRegUSP, 0x1234);

  m68k::SetContext(saved.data());
  EXPECT_EQ(Sr(), 0x000Bu);
  EXPECT_EQ(A7(), 0x5F00u);
  EXPECT_EQ(GetReg(m68k::kRegUSP), 0x5F00u);
  EXPECT_EQ(GetReg(m68k::kRegISP), kSsp);
  EXPECT_EQ(GetReg(m68k::kRegA0 + 3), 0xCAFEF00Du);
  EXPECT_EQ(Pc(), kStart);
}

// A stopped core saved and restored is still stopped.
TEST_F(RegistersTest, ContextKeepsTheStoppedState) {
  Code(kStart, {0x4E72, 0x2000});  // stop #$2000
  Execute(100);
  std::vector<uint8_t> saved = SaveContext();
  m68k::PulseReset();
  m68k::SetContext(saved.data());
  size_t hooks = W().hook_pcs.size();
  EXPECT_EQ(Execute(100), 100);
  EXPECT_EQ(W().hook_pcs.size(), hooks);
  EXPECT_EQ(Pc(), kStart + 4);
}

// Reset reads SSP and PC from the first two longs through read32 and enters
// supervisor mode with mask 7 and trace off, from any state.
TEST_F(RegistersTest, PulseResetLoadsTheResetVector) {
  Poke32(0, 0x7000);
  Poke32(4, 0x1200);
  EnterUserMode(0x1F);
  Code(kStart, {0x4E72, 0x0000});  // stop #$0000: user mode, mask 0
  Execute(100);
  W().read32_addresses.clear();

  m68k::PulseReset();
  EXPECT_EQ(A7(), 0x7000u);
  EXPECT_EQ(Pc(), 0x1200u);
  EXPECT_EQ(Sr() & 0xA700, 0x2700u);
  EXPECT_EQ(GetReg(m68k::kRegUSP), kUsp) << "the user stack pointer is untouched";
  const std::vector<uint32_t>& reads = W().read32_addresses;
  EXPECT_NE(std::find(reads.begin(), reads.end(), 0u), reads.end());
  EXPECT_NE(std::find(reads.begin(), reads.end(), 4u), reads.end());

  // No longer stopped: the NOPs at $1200 run.
  Execute(8);
  EXPECT_EQ(Pc(), 0x1204u);
}

// The public disassembler reads through the side-effect-free callbacks.
TEST_F(RegistersTest, DisassembleUsesTheDisassemblerReads) {
  Code(0x2000, {0x2F3C, 0x1234, 0x5678});  // move.l #$12345678, -(a7)
  char text[64];
  EXPECT_EQ(m68k::Disassemble(0x2000, text, sizeof text), 6);
  EXPECT_STREQ(text, "move.l #$12345678, -(a7)");
  const std::vector<uint32_t>& reads = W().disasm_reads;
  for (uint32_t address : {0x2000u, 0x2002u, 0x2004u}) {
    EXPECT_NE(std::find(reads.begin(), reads.end(), address), reads.end()) << address;
  }
  EXPECT_EQ(Pc(), kStart);
}

}  // namespace
}  // namespace m68ktest
