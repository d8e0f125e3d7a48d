// Exceptions: illegal opcodes and their callback, Line-A/F, privilege
// violations, TRAP, divide by zero, CHK, TRAPV, address errors and the
// double fault, and trace.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/m68k/fixture.h"

namespace m68ktest {
namespace {

using m68k::Execute;
using m68k::GetReg;
using m68k::SetReg;

class ExceptionTest : public CoreTest {};

// ---- Illegal opcodes ------------------------------------------------------

// A handled illegal opcode is done: no exception, and execution goes on at
// the PC the handler left (it finds the PC still at the opcode).
TEST_F(ExceptionTest, HandledIllegalOpcodeContinuesWhereTheHandlerLeftThePc) {
  Code(kStart, {0x4AFC, 0x7005});  // illegal; moveq #5, d0
  uint32_t pc_seen = 0;
  W().on_illegal = [&](uint16_t) {
    pc_seen = GetReg(m68k::kRegPC);
    SetReg(m68k::kRegPC, pc_seen + 2);
    return true;
  };
  Execute(20);
  EXPECT_EQ(W().illegals, std::vector<uint16_t>{0x4AFC});
  EXPECT_EQ(pc_seen, kStart);
  EXPECT_EQ(GetReg(m68k::kRegD0), 5u);
  EXPECT_EQ(A7(), kSsp) << "no exception frame";
  EXPECT_GT(Pc(), kStart + 2);
}

// A handler that leaves the PC at the opcode gets it again: every call
// costs cycles, so Execute still ends.
TEST_F(ExceptionTest, HandledIllegalOpcodeAtTheSamePcRepeatsWithinTheBudget) {
  Code(kStart, {0x4AFC});
  int calls = 0;
  W().on_illegal = [&](uint16_t) {
    // A way out, so that a core charging nothing fails instead of hanging.
    if (++calls == 100000) SetReg(m68k::kRegPC, kStart + 2);
    return true;
  };
  int ran = Execute(200);
  EXPECT_GE(ran, 200);
  EXPECT_GE(calls, 2);
  EXPECT_LT(calls, 100000);
  EXPECT_EQ(Pc(), kStart);
}

struct IllegalCase {
  const char* name;
  uint16_t opcode;
};

// $4AFC and patterns the 68000 does not decode (later CPUs' instructions).
const IllegalCase kIllegalCases[] = {
    {"illegal", 0x4AFC},       {"movec", 0x4E7A},    {"rtd", 0x4E74},
    {"move_from_ccr", 0x42C0}, {"extb", 0x49C0},     {"bkpt", 0x4848},
    {"chk_long", 0x4100},      {"mul_long", 0x4C00}, {"moveq_bit8", 0x7100},
};

class IllegalOpcode : public CoreTest, public testing::WithParamInterface<IllegalCase> {};

// Not handled: the illegal-instruction exception, vector 4, with the
// address of the opcode stacked.
TEST_P(IllegalOpcode, NotHandledTakesVectorFour) {
  Code(kStart, {GetParam().opcode});
  m68k::SetReg(m68k::kRegSR, 0x2704);
  Execute(40);
  EXPECT_EQ(W().illegals, std::vector<uint16_t>{GetParam().opcode});
  ExpectInHandler(4);
  ExpectShortFrame(0x2704, kStart);
}

INSTANTIATE_TEST_SUITE_P(Opcodes, IllegalOpcode, testing::ValuesIn(kIllegalCases),
                         [](const testing::TestParamInfo<IllegalCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ExceptionTest, NoIllegalCallbackTakesVectorFour) {
  Bind(true, false);
  Code(kStart, {0x4AFC});
  Execute(40);
  EXPECT_TRUE(W().illegals.empty());
  ExpectInHandler(4);
  ExpectShortFrame(0x2700, kStart);
}

struct LineCase {
  uint16_t opcode;
  int vector;
};

class LineAF : public CoreTest, public testing::WithParamInterface<LineCase> {};

// Line-A and Line-F take their own vectors and never reach the illegal
// callback; the frame holds the opcode's address.
TEST_P(LineAF, TakeTheirOwnVector) {
  Code(kStart, {GetParam().opcode});
  W().on_illegal = [](uint16_t) { return true; };
  EnterUserMode(0x01);
  Execute(60);
  EXPECT_TRUE(W().illegals.empty());
  ExpectInHandler(GetParam().vector);
  ExpectShortFrame(0x0001, kStart);
  EXPECT_EQ(GetReg(m68k::kRegUSP), kUsp);
}

INSTANTIATE_TEST_SUITE_P(Opcodes, LineAF,
                         testing::Values(LineCase{0xA000, 10}, LineCase{0xA00A, 10},
                                         LineCase{0xAFFF, 10}, LineCase{0xF000, 11},
                                         LineCase{0xF200, 11}, LineCase{0xFFFF, 11}));

// ---- Privilege ------------------------------------------------------------

struct PrivilegedCase {
  const char* name;
  std::vector<uint16_t> words;
};

const PrivilegedCase kPrivilegedCases[] = {
    {"move_to_sr", {0x46FC, 0x2700}},
    {"stop", {0x4E72, 0x2700}},
    {"rte", {0x4E73}},
    {"reset", {0x4E70}},
    {"move_to_usp", {0x4E60}},
    {"move_from_usp", {0x4E68}},
    {"andi_to_sr", {0x027C, 0xF8FF}},
    {"ori_to_sr", {0x007C, 0x0700}},
    {"eori_to_sr", {0x0A7C, 0x0700}},
};

class Privileged : public CoreTest, public testing::WithParamInterface<PrivilegedCase> {};

// In user mode: vector 8 with the address of the instruction stacked; the
// instruction has no effect.
TEST_P(Privileged, InUserModeIsAPrivilegeViolation) {
  uint32_t address = kStart;
  for (uint16_t word : GetParam().words) {
    Poke16(address, word);
    address += 2;
  }
  EnterUserMode(0x04);
  SetReg(m68k::kRegA0, 0x1234);
  Execute(60);
  ExpectInHandler(8);
  ExpectShortFrame(0x0004, kStart);
  EXPECT_EQ(GetReg(m68k::kRegUSP), kUsp);
  EXPECT_EQ(GetReg(m68k::kRegA0), 0x1234u);
  EXPECT_EQ((Sr() >> 8) & 7, 0u) << "the mask is kept";
}

INSTANTIATE_TEST_SUITE_P(Instructions, Privileged, testing::ValuesIn(kPrivilegedCases),
                         [](const testing::TestParamInfo<PrivilegedCase>& info) {
                           return std::string(info.param.name);
                         });

// On the 68000 reading SR is allowed in user mode.
TEST_F(ExceptionTest, MoveFromSrIsNotPrivileged) {
  Code(kStart, {0x40C0});  // move.w sr, d0
  EnterUserMode(0x04);
  SetReg(m68k::kRegD0, 0xFFFF0000);
  Execute(4);
  EXPECT_EQ(GetReg(m68k::kRegD0), 0xFFFF0004u);
  EXPECT_EQ(Pc(), kStart + 2);
}

// ---- TRAP and the arithmetic traps ----------------------------------------

TEST_F(ExceptionTest, TrapTakesVector32PlusN) {
  for (int n = 0; n < 16; ++n) {
    SCOPED_TRACE(testing::Message() << "trap #" << n);
    TearDown();
    SetUp();
    Code(kStart, {uint16_t(0x4E40 | n)});
    EnterUserMode(0x02);
    Execute(50);
    ExpectInHandler(32 + n);
    ExpectShortFrame(0x0002, kStart + 2);
  }
}

// RTE from a trap handler returns after the TRAP in the mode it came from.
TEST_F(ExceptionTest, TrapReturnsWithRte) {
  Code(kStart, {0x4E41, 0x7007});  // trap #1; moveq #7, d0
  Code(Handler(33), {0x4E73});     // rte
  EnterUserMode(0);
  Execute(100);
  EXPECT_EQ(GetReg(m68k::kRegD0), 7u);
  EXPECT_EQ(Sr() & 0x2000, 0u);
  EXPECT_EQ(A7(), kUsp);
  EXPECT_EQ(GetReg(m68k::kRegISP), kSsp);
}

struct TrapCase {
  const char* name;
  std::vector<uint16_t> words;
  uint32_t d0, d1;
  uint16_t ccr;
  int vector;  // -1: no exception
};

// The stacked PC is the instruction after the one that trapped.
const TrapCase kTrapCases[] = {
    {"divu_by_zero", {0x80C1}, 1000, 0, 0, 5},                    // divu.w d1, d0
    {"divs_by_zero_immediate", {0x81FC, 0x0000}, 1000, 0, 0, 5},  // divs.w #0, d0
    {"divu_nonzero", {0x80C1}, 1000, 10, 0, -1},
    {"chk_below_zero", {0x4181}, 0xFFFF, 10, 0, 6},  // chk.w d1, d0
    {"chk_above_bound", {0x4181}, 11, 10, 0, 6},
    {"chk_inside", {0x4181}, 10, 10, 0, -1},
    {"trapv_overflow", {0x4E76}, 0, 0, 0x02, 7},
    {"trapv_no_overflow", {0x4E76}, 0, 0, 0x00, -1},
};

class ArithmeticTrap : public CoreTest, public testing::WithParamInterface<TrapCase> {};

TEST_P(ArithmeticTrap, StacksTheNextInstruction) {
  const TrapCase& c = GetParam();
  uint32_t address = kStart;
  for (uint16_t word : c.words) {
    Poke16(address, word);
    address += 2;
  }
  SetReg(m68k::kRegD0, c.d0);
  SetReg(m68k::kRegD0 + 1, c.d1);
  SetReg(m68k::kRegSR, 0x2700 | c.ccr);
  Execute(1);
  if (c.vector < 0) {
    EXPECT_EQ(Pc(), address);
    EXPECT_EQ(A7(), kSsp);
    return;
  }
  Execute(60);
  ExpectInHandler(c.vector);
  EXPECT_EQ(A7(), kSsp - 6);
  EXPECT_EQ(Peek16(kSsp - 6) & 0xFF00, 0x2700) << "stacked SR";
  EXPECT_EQ(Peek32(kSsp - 4), address) << "stacked PC";
  if (c.vector == 5) {
    EXPECT_EQ(GetReg(m68k::kRegD0), c.d0) << "dividend untouched";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ArithmeticTrap, testing::ValuesIn(kTrapCases),
                         [](const testing::TestParamInfo<TrapCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- Address errors -------------------------------------------------------

struct AddressCase {
  const char* name;
  uint16_t opcode;  // uses a0 = $5001
  bool user;
  uint16_t status;  // R/W (bit 4), I/N (bit 3), function code (bits 0-2)
};

// Data accesses carry function code 1 (user) or 5 (supervisor), fetches 2
// or 6; R/W is 1 for a read; I/N is 0 as the processor was executing an
// instruction.
const AddressCase kAddressCases[] = {
    {"word_read", 0x3010, false, 0x15},   // move.w (a0), d0
    {"long_read", 0x2010, false, 0x15},   // move.l (a0), d0
    {"word_write", 0x3080, false, 0x05},  // move.w d0, (a0)
    {"long_write", 0x2080, false, 0x05},  // move.l d0, (a0)
    {"user_word_read", 0x3010, true, 0x11},   {"user_word_write", 0x3080, true, 0x01},
    {"jump_to_odd", 0x4ED0, false, 0x16},  // jmp (a0)
    {"user_jump_to_odd", 0x4ED0, true, 0x12},
};

class AddressError : public CoreTest, public testing::WithParamInterface<AddressCase> {};

// The 14-byte group-0 frame: status word, access address, instruction
// register, SR, PC (2 to 10 bytes past the instruction's first word).
TEST_P(AddressError, StacksTheLongFrame) {
  const AddressCase& c = GetParam();
  Code(kStart, {c.opcode});
  if (c.user) EnterUserMode(0);
  SetReg(m68k::kRegA0, kData + 1);
  SetReg(m68k::kRegD0, 0x12345678);
  uint16_t sr_before = uint16_t(Sr());
  Execute(100);
  ExpectInHandler(3);
  ASSERT_EQ(A7(), kSsp - 14);
  EXPECT_EQ(Peek16(kSsp - 14) & 0x1F, c.status) << "status word";
  EXPECT_EQ(Peek32(kSsp - 12), kData + 1) << "access address";
  EXPECT_EQ(Peek16(kSsp - 8), c.opcode) << "instruction register";
  EXPECT_EQ(Peek16(kSsp - 6) & 0xFF00, sr_before & 0xFF00) << "stacked SR";
  uint32_t stacked_pc = Peek32(kSsp - 4);
  EXPECT_GE(stacked_pc, kStart + 2);
  EXPECT_LE(stacked_pc, kStart + 10);
  if (c.user) {
    EXPECT_EQ(GetReg(m68k::kRegUSP), kUsp);
  }
  EXPECT_EQ(Peek32(kData), 0u) << "a faulting write writes nothing";
  EXPECT_EQ(Peek16(kData + 4), 0u);
  EXPECT_EQ(W().halted_calls, 0);
}

INSTANTIATE_TEST_SUITE_P(Accesses, AddressError, testing::ValuesIn(kAddressCases),
                         [](const testing::TestParamInfo<AddressCase>& info) {
                           return std::string(info.param.name);
                         });

// An address error while stacking the frame of an address error (an odd
// supervisor stack) halts the core until reset; a halted core uses up its
// budgets and runs nothing.
TEST_F(ExceptionTest, DoubleFaultHaltsUntilReset) {
  Code(kStart, {0x3010});  // move.w (a0), d0
  SetReg(m68k::kRegA0, kData + 1);
  SetReg(m68k::kRegA7, kSsp + 1);
  EXPECT_GE(Execute(100), 100);
  EXPECT_EQ(W().halted_calls, 1);
  size_t hooks = W().hook_pcs.size();
  EXPECT_EQ(Execute(300), 300);
  EXPECT_EQ(W().hook_pcs.size(), hooks);
  EXPECT_EQ(W().halted_calls, 1);

  m68k::PulseReset();
  Code(kStart, {0x4E71});
  W().hook_pcs.clear();
  Execute(4);
  EXPECT_TRUE(HookSaw(kStart));
  EXPECT_EQ(Pc(), kStart + 2);
}

// ---- Trace ----------------------------------------------------------------

// With T set, each instruction is followed by vector 9 with the next
// instruction's address stacked and the traced SR.
TEST_F(ExceptionTest, TraceFollowsEachInstruction) {
  SetReg(m68k::kRegSR, 0xA700);
  Execute(60);
  ExpectInHandler(9);
  ExpectShortFrame(0xA700, kStart + 2);
  ASSERT_FALSE(W().hook_pcs.empty());
  EXPECT_EQ(W().hook_pcs.front(), kStart);
  EXPECT_FALSE(HookSaw(kStart + 2));
}

TEST_F(ExceptionTest, TraceInUserMode) {
  m68k::SetReg(m68k::kRegUSP, kUsp);
  SetReg(m68k::kRegSR, 0x8000);
  Execute(60);
  ExpectInHandler(9);
  ExpectShortFrame(0x8000, kStart + 2);
  EXPECT_EQ(GetReg(m68k::kRegUSP), kUsp);
}

// Trace looks at T as the instruction starts: the instruction that sets T is
// not traced, the one after it is.
TEST_F(ExceptionTest, TraceStartsAfterTheInstructionThatSetsT) {
  Code(kStart, {0x46FC, 0xA700, 0x4E71});  // move.w #$A700, sr; nop
  Execute(80);
  ExpectInHandler(9);
  ExpectShortFrame(0xA700, kStart + 6);
  EXPECT_TRUE(HookSaw(kStart + 4));
}

// An exception that cancels the trace of its own instruction (here an
// illegal opcode taken through vector 4 while T is clear) must not cancel
// the trace of a later traced instruction: with T set, each of the two NOPs
// and the move that clears T is traced, whether or not an illegal opcode
// ran before.
TEST_F(ExceptionTest, TraceCountsTheSameAfterAnUntracedIllegalOpcode) {
  constexpr uint32_t kIllegalHandler = 0x3000;
  constexpr uint32_t kTraceHandler = 0x3010;
  for (bool with_illegal : {false, true}) {
    SCOPED_TRACE(with_illegal ? "illegal opcode first" : "no illegal opcode");
    Bind();
    Poke32(4 * 4, kIllegalHandler);
    Poke32(9 * 4, kTraceHandler);
    Code(kIllegalHandler, {0x54AF, 0x0002, 0x4E73});  // addq.l #2, 2(sp); rte
    Code(kTraceHandler, {0x5287, 0x4E73});            // addq.l #1, d7; rte
    const uint16_t first = with_illegal ? 0x4AFC : kNop;
    // ...; move.w #$A700, sr; nop; nop; move.w #$2700, sr; stop #$2700
    Code(kStart, {first, 0x46FC, 0xA700, kNop, kNop, 0x46FC, 0x2700, 0x4E72, 0x2700});
    SetReg(m68k::kRegD0 + 7, 0);
    Execute(2000);
    EXPECT_EQ(GetReg(m68k::kRegD0 + 7), 3u);
    EXPECT_EQ(Pc(), kStart + 18) << "stopped after the STOP";
  }
}

}  // namespace
}  // namespace m68ktest
