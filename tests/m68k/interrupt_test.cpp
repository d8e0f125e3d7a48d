// Interrupts, STOP and the Execute/CyclesRun/EndTimeslice contract.
#include <vector>

#include "tests/m68k/fixture.h"

namespace m68ktest {
namespace {

using m68k::EndTimeslice;
using m68k::Execute;
using m68k::SetIrqLevel;

// Opcodes used below.
constexpr uint16_t kAddqL1D7 = 0x5287;  // addq.l #1, d7
constexpr uint16_t kRte = 0x4E73;
constexpr uint16_t kStop = 0x4E72;         // stop #imm
constexpr uint16_t kMoveWD0AbsL = 0x33C0;  // move.w d0, (xxx).l
constexpr uint16_t kMoveToSr = 0x46FC;     // move.w #imm, sr

class InterruptTest : public CoreTest {
 protected:
  void Restart() {
    TearDown();
    SetUp();
  }
};

// Levels 1-6 are taken only above the mask; level 7 always.
TEST_F(InterruptTest, TakenOnlyAboveTheMaskExceptLevelSeven) {
  for (int mask = 0; mask <= 7; ++mask) {
    for (int level = 1; level <= 7; ++level) {
      SCOPED_TRACE(testing::Message() << "mask " << mask << " level " << level);
      Restart();
      m68k::SetReg(m68k::kRegSR, 0x2000 | mask << 8);
      SetIrqLevel(level);
      Execute(80);
      bool taken = level > mask || level == 7;
      if (taken) {
        ExpectInHandler(24 + level);
        EXPECT_EQ((Sr() >> 8) & 7, uint32_t(level)) << "new mask";
        EXPECT_EQ(W().acks, std::vector<int>{level});
        ExpectShortFrame(uint16_t(0x2000 | mask << 8), kStart);
      } else {
        EXPECT_GE(Pc(), kStart + 2);
        EXPECT_LT(Pc(), kStart + 0x100);
        EXPECT_TRUE(W().acks.empty());
        EXPECT_EQ(A7(), kSsp);
      }
    }
  }
}

TEST_F(InterruptTest, LevelZeroIsNoRequest) {
  m68k::SetReg(m68k::kRegSR, 0x2000);
  SetIrqLevel(0);
  Execute(40);
  EXPECT_TRUE(W().acks.empty());
  EXPECT_EQ(A7(), kSsp);
  EXPECT_GT(Pc(), kStart);
}

struct AckCase {
  const char* name;
  bool with_callback;
  int answer;
  int vector;
};

const AckCase kAckCases[] = {
    {"autovector", true, m68k::kAutovector, 24 + 3},
    {"vectored_64", true, 64, 64},
    {"vectored_255", true, 255, 255},
    {"vectored_2", true, 2, 2},
    {"spurious", true, m68k::kSpurious, 24},
    {"no_callback_is_autovector", false, 0, 24 + 3},
};

class InterruptAcknowledge : public CoreTest, public testing::WithParamInterface<AckCase> {};

TEST_P(InterruptAcknowledge, ChoosesTheVector) {
  const AckCase& c = GetParam();
  Bind(c.with_callback);
  W().ack_answer = c.answer;
  m68k::SetReg(m68k::kRegSR, 0x2000);
  SetIrqLevel(3);
  Execute(80);
  ExpectInHandler(c.vector);
  ExpectShortFrame(0x2000, kStart);
  EXPECT_EQ((Sr() >> 8) & 7, 3u);
  if (c.with_callback) {
    EXPECT_EQ(W().acks, std::vector<int>{3});
  } else {
    EXPECT_TRUE(W().acks.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, InterruptAcknowledge, testing::ValuesIn(kAckCases),
                         [](const testing::TestParamInfo<AckCase>& info) {
                           return std::string(info.param.name);
                         });

// From user mode: the frame goes on the supervisor stack with the old SR and
// the address of the instruction that had not run yet; the new SR has S set,
// T clear, the mask at the level and the condition codes kept.
TEST_F(InterruptTest, FrameAndNewStatusFromUserMode) {
  EnterUserMode(0x15);
  m68k::SetReg(m68k::kRegD0 + 3, 0x11223344);
  SetIrqLevel(5);
  Execute(80);
  ExpectInHandler(29);
  EXPECT_EQ(Sr(), 0x2515u);
  ExpectShortFrame(0x0015, kStart);
  EXPECT_EQ(Reg(m68k::kRegUSP), kUsp);
  EXPECT_EQ(Reg(m68k::kRegD0 + 3), 0x11223344u);
  EXPECT_FALSE(HookSaw(kStart)) << "no instruction runs before a pending interrupt";
  // The instruction hook reports the handler's instructions with mask 5.
  bool seen = false;
  for (size_t i = 0; i < W().hook_pcs.size(); ++i) {
    if (W().hook_pcs[i] == Handler(29)) {
      EXPECT_EQ(W().hook_masks[i], 5);
      seen = true;
    }
  }
  EXPECT_TRUE(seen);
}

// RTE brings back the interrupted program and its mode. The handler
// acknowledges its device with a write, which drops the request.
TEST_F(InterruptTest, ReturnResumesTheProgram) {
  constexpr uint32_t kLongHandler = 0x5800;
  Poke32(29 * 4, kLongHandler);
  Code(kLongHandler, {kAddqL1D7, kMoveWD0AbsL, 0x00F0, 0x0000, kRte});
  W().on_io_write = [](uint32_t, uint32_t, int) { SetIrqLevel(0); };
  EnterUserMode(0);
  SetIrqLevel(5);
  Execute(200);
  EXPECT_EQ(Reg(m68k::kRegD0 + 7), 1u);
  EXPECT_TRUE(HookSaw(kStart));
  EXPECT_GT(Pc(), kStart);
  EXPECT_LT(Pc(), kHandlers);
  EXPECT_EQ(Sr() & 0x2700, 0u) << "back in user mode with mask 0";
  EXPECT_EQ(A7(), kUsp);
  EXPECT_EQ(Reg(m68k::kRegISP), kSsp);
}

// Levels 1-6 are level-sensitive: while the request stays above the mask
// the handler is entered again after each RTE and the program never runs.
TEST_F(InterruptTest, HeldLevelIsTakenAgainAfterEachReturn) {
  Code(Handler(27), {kAddqL1D7, kRte});
  m68k::SetReg(m68k::kRegSR, 0x2000);
  SetIrqLevel(3);
  Execute(600);
  EXPECT_GE(Reg(m68k::kRegD0 + 7), 2u);
  EXPECT_FALSE(HookSaw(kStart));
  SetIrqLevel(0);
  Execute(100);
  EXPECT_TRUE(HookSaw(kStart));
}

// Level 7 cannot be masked: a change of the request to 7 is taken once even
// at mask 7; a request held at 7 is not taken again while the mask is 7.
TEST_F(InterruptTest, LevelSevenIsTakenOncePerRisingEdgeAtMaskSeven) {
  Code(Handler(31), {kAddqL1D7, kRte});
  SetIrqLevel(7);
  Execute(400);
  EXPECT_EQ(Reg(m68k::kRegD0 + 7), 1u);
  EXPECT_TRUE(HookSaw(kStart)) << "the program resumes";
  EXPECT_EQ(W().acks, std::vector<int>{7});
  SetIrqLevel(7);
  Execute(200);
  EXPECT_EQ(Reg(m68k::kRegD0 + 7), 1u) << "no new edge";
  SetIrqLevel(0);
  Execute(40);
  SetIrqLevel(7);
  Execute(200);
  EXPECT_EQ(Reg(m68k::kRegD0 + 7), 2u) << "a new edge";
}

// A held level-7 request is still compared with the mask: when an
// instruction lowers the mask, the interrupt is taken again.
TEST_F(InterruptTest, HeldLevelSevenIsTakenWhenTheMaskDrops) {
  constexpr uint32_t kLongHandler = 0x5800;
  Poke32(31 * 4, kLongHandler);
  Code(kLongHandler, {kAddqL1D7, kMoveToSr, 0x2000, kBraSelf});
  SetIrqLevel(7);
  Execute(400);
  EXPECT_GE(Reg(m68k::kRegD0 + 7), 2u);
}

// STOP loads SR and waits; a waiting core uses up every budget it is given
// and runs no instruction.
TEST_F(InterruptTest, StopConsumesTheWholeBudget) {
  Code(kStart, {kStop, 0x2000});
  int first = Execute(1000);
  EXPECT_GE(first, 1000);
  EXPECT_LT(first, 1100);
  EXPECT_EQ(Pc(), kStart + 4);
  EXPECT_EQ(Sr(), 0x2000u);
  size_t hooks = W().hook_pcs.size();
  EXPECT_EQ(Execute(500), 500);
  EXPECT_EQ(W().hook_pcs.size(), hooks) << "no instruction while stopped";
  EXPECT_EQ(Pc(), kStart + 4);
}

// An interrupt above the mask wakes the core; the frame holds the address
// after STOP and the SR that STOP loaded.
TEST_F(InterruptTest, StopIsWokenByAnInterrupt) {
  Code(kStart, {kStop, 0x2000});
  Execute(200);
  SetIrqLevel(4);
  Execute(100);
  ExpectInHandler(28);
  ExpectShortFrame(0x2000, kStart + 4);
  EXPECT_EQ((Sr() >> 8) & 7, 4u);
}

TEST_F(InterruptTest, StopIsNotWokenByAMaskedLevel) {
  Code(kStart, {kStop, 0x2500});
  Execute(200);
  SetIrqLevel(3);
  EXPECT_EQ(Execute(300), 300);
  EXPECT_EQ(Pc(), kStart + 4);
  EXPECT_TRUE(W().acks.empty());
  SetIrqLevel(6);
  Execute(100);
  ExpectInHandler(30);
  ExpectShortFrame(0x2500, kStart + 4);
}

// A device raising its line from inside a write: the writing instruction
// completes and the interrupt is taken before the next one.
TEST_F(InterruptTest, RaisedInsideAWriteTakesEffectAtTheNextBoundary) {
  Code(kStart, {kNop, kNop, kMoveWD0AbsL, 0x00F0, 0x0000, kNop});
  int cycles_inside = -1;
  W().on_io_write = [&](uint32_t address, uint32_t, int) {
    EXPECT_EQ(address, kIo);
    cycles_inside = m68k::CyclesRun();
    SetIrqLevel(5);
  };
  m68k::SetReg(m68k::kRegSR, 0x2000);
  Execute(100000);
  EXPECT_GE(cycles_inside, 8) << "two NOPs ran before the write";
  ExpectInHandler(29);
  ExpectShortFrame(0x2004, kStart + 10);  // the move of d0 = 0 set Z
  EXPECT_TRUE(HookSaw(kStart + 4));
  EXPECT_FALSE(HookSaw(kStart + 10));
}

// EndTimeslice from a callback: Execute returns after the present
// instruction and reports the cycles really run (8 NOPs of 4 cycles and a
// MOVE.W Dn,(xxx).L of 16).
TEST_F(InterruptTest, EndTimesliceFromACallbackReturnsAfterTheInstruction) {
  Code(kStart + 16, {kMoveWD0AbsL, 0x00F0, 0x0002});
  int cycles_inside = -1;
  W().on_io_write = [&](uint32_t, uint32_t, int) {
    cycles_inside = m68k::CyclesRun();
    EndTimeslice();
  };
  int ran = Execute(100000);
  EXPECT_EQ(ran, 8 * 4 + 16);
  EXPECT_GE(cycles_inside, 32);
  EXPECT_LE(cycles_inside, 48);
  EXPECT_EQ(Pc(), kStart + 22);
  EXPECT_FALSE(HookSaw(kStart + 22));
  EXPECT_EQ(m68k::CyclesRun(), 0);
  // The request does not outlive its Execute.
  W().on_io_write = nullptr;
  EXPECT_GE(Execute(40), 40);
  EXPECT_GE(Pc(), kStart + 22 + 20);
}

TEST_F(InterruptTest, CyclesRunIsZeroOutsideExecute) {
  EXPECT_EQ(m68k::CyclesRun(), 0);
  Code(kStart + 8, {kMoveWD0AbsL, 0x00F0, 0x0000});
  std::vector<int> inside;
  W().on_io_write = [&](uint32_t, uint32_t, int) { inside.push_back(m68k::CyclesRun()); };
  Execute(200);
  EXPECT_EQ(m68k::CyclesRun(), 0);
  ASSERT_EQ(inside.size(), 1u);
  EXPECT_GE(inside[0], 16) << "four NOPs before the write";
}

// The budget is a minimum: whole instructions only, at least one.
TEST_F(InterruptTest, ExecuteRunsWholeInstructions) {
  EXPECT_EQ(Execute(1), 4);
  EXPECT_EQ(Pc(), kStart + 2);
  EXPECT_EQ(Execute(10), 12);
  EXPECT_EQ(Pc(), kStart + 8);
}

}  // namespace
}  // namespace m68ktest
