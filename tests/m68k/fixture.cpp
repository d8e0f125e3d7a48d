/*
 * Gives each test its own World, connects the core's callbacks to it, and supplies the helpers
 * that write programs, enter user mode and check exception frames. The callbacks are plain
 * functions without a context argument, so they reach the current World through W(), which is
 * valid only between SetUp and TearDown. SetUp fills the vectors and code before it calls Bind,
 * because the reset inside Bind loads the stack pointer and PC from that memory.
 */
#include "tests/m68k/fixture.h"

#include <memory>

#include "base/bytes.h"
#include "m68k/flat_memory.h"

namespace m68ktest {
namespace {

std::unique_ptr<World> g_world;
constexpr size_t kMaxHookRecords = 200000;

uint32_t Read32(uint32_t address) {
  W().read32_addresses.push_back(address);
  return m68k::FlatRead32(address);
}
void IoWrite(uint32_t address, uint32_t value, int size) {
  if (W().on_io_write) W().on_io_write(address, value, size);
}
uint16_t DisasmRead16(uint32_t address) {
  W().disasm_reads.push_back(address);
  return m68k::FlatRead16(address);
}
uint32_t DisasmRead32(uint32_t address) {
  W().disasm_reads.push_back(address);
  return m68k::FlatRead32(address);
}
int IntAck(int level) {
  W().acks.push_back(level);
  return W().ack_answer;
}
bool Illegal(uint16_t opcode) {
  W().illegals.push_back(opcode);
  return W().on_illegal ? W().on_illegal(opcode) : false;
}
void InstrHook(uint32_t pc, int mask) {
  // One check guards both vectors, so they stay the same length and entry i of each describes the
  // same instruction.
  if (W().hook_pcs.size() >= kMaxHookRecords) return;
  W().hook_pcs.push_back(pc);
  W().hook_masks.push_back(mask);
}
void Halted(uint32_t pc) {
  ++W().halted_calls;
  W().halted_pc = pc;
}

}  // namespace

World& W() { return *g_world; }

void CoreTest::SetUp() {
  g_world = std::make_unique<World>();
  Poke32(0, kSsp);
  Poke32(4, kStart);
  // Vectors 0 and 1 hold the reset values. Vector 2 lies at address 8 and points to $4008, where a
  // branch to itself holds the core.
  for (int vector = 2; vector < 256; ++vector) {
    Poke32(uint32_t(vector) * 4, Handler(vector));
    Poke16(Handler(vector), kBraSelf);
  }
  for (uint32_t a = kStart; a < kHandlers; a += 2) Poke16(a, kNop);
  Bind();
}

void CoreTest::TearDown() {
  // Nothing may call into a world that is gone.
  m68k::SetCallbacks(m68k::Callbacks{});
  g_world.reset();
}

void CoreTest::Bind(bool with_int_ack, bool with_illegal) {
  m68k::Callbacks cb;
  cb.read32 = Read32;
  cb.disasm_read16 = DisasmRead16;
  cb.disasm_read32 = DisasmRead32;
  cb.int_ack = with_int_ack ? IntAck : nullptr;
  cb.illegal = with_illegal ? Illegal : nullptr;
  cb.instr_hook = InstrHook;
  cb.halted = Halted;
  m68k::FlatMemory memory;
  memory.bytes = W().memory;
  memory.size = kMemorySize;
  memory.outside_write = IoWrite;
  m68k::StartFlatCore(memory, cb, false);
  m68k::SetIrqLevel(0);
  m68k::PulseReset();
  // The reset has just read its vectors through Read32; dropping those records leaves only the
  // reads a test causes.
  W().read32_addresses.clear();
}

void CoreTest::Code(uint32_t address, std::initializer_list<uint16_t> words) {
  for (uint16_t word : words) {
    Poke16(address, word);
    address += 2;
  }
}
void CoreTest::Poke16(uint32_t address, uint16_t value) {
  base::PutBigEndian16(W().memory + address, value);
}
void CoreTest::Poke32(uint32_t address, uint32_t value) {
  base::PutBigEndian32(W().memory + address, value);
}
uint16_t CoreTest::Peek16(uint32_t address) { return base::BigEndian16(W().memory + address); }
uint32_t CoreTest::Peek32(uint32_t address) { return base::BigEndian32(W().memory + address); }

void CoreTest::EnterUserMode(uint16_t ccr) {
  // USP is set first because clearing S in the SR write loads A7 from it.
  m68k::SetReg(m68k::kRegUSP, kUsp);
  m68k::SetReg(m68k::kRegSR, ccr & 0x1F);
}

void CoreTest::ExpectShortFrame(uint16_t stacked_sr, uint32_t stacked_pc) const {
  // Assumes the supervisor stack was empty before the exception: SR at $7FFA, PC at $7FFC.
  EXPECT_EQ(A7(), kSsp - 6);
  EXPECT_EQ(Peek16(kSsp - 6), stacked_sr) << "stacked SR";
  EXPECT_EQ(Peek32(kSsp - 4), stacked_pc) << "stacked PC";
}

void CoreTest::ExpectInHandler(int vector) const {
  EXPECT_EQ(Pc(), Handler(vector)) << "expected vector " << vector;
  EXPECT_TRUE(Sr() & 0x2000) << "supervisor";
  EXPECT_FALSE(Sr() & 0x8000) << "trace off";
}

bool CoreTest::HookSaw(uint32_t pc) const {
  for (uint32_t seen : W().hook_pcs) {
    if (seen == pc) return true;
  }
  return false;
}

}  // namespace m68ktest
