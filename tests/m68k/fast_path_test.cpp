// The RAM fast path: accesses entirely inside the block go to it directly
// (big-endian), everything else through the callbacks, after the address is
// cut to 24 bits; a program runs the same with and without the block.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "m68k/flat_memory.h"
#include "m68k/m68k.h"

namespace {

constexpr uint32_t kRamSize = 0x10000;
constexpr uint32_t kCode = 0x1000;
constexpr uint32_t kStack = 0x8000;

struct Access {
  char kind;  // 'r' or 'w'
  int size;
  uint32_t address;
  bool operator==(const Access&) const = default;
};

// RAM of kRamSize bytes plus 64 KB of "I/O" at $F00000, both reachable
// through the callbacks, which record every data access they see.
struct World {
  uint8_t ram[kRamSize] = {};
  uint8_t io[0x10000] = {};
  std::vector<Access> accesses;
  // A second RAM the program can switch to by writing kSwitchRam to $F00000
  // (the callbacks and the fast path both follow).
  uint8_t other_ram[kRamSize] = {};
  bool switched = false;
};
World* g_world = nullptr;
constexpr uint16_t kSwitchRam = 0x5A5A;

uint8_t* Cell(uint32_t a) {
  a &= 0xFFFFFF;
  if (a < kRamSize) return g_world->switched ? &g_world->other_ram[a] : &g_world->ram[a];
  if (a >= 0xF00000 && a < 0xF10000) return &g_world->io[a - 0xF00000];
  return nullptr;
}
uint8_t Peek(uint32_t a) {
  uint8_t* c = Cell(a);
  return c ? *c : 0;
}
void Poke(uint32_t a, uint8_t v) {
  if (uint8_t* c = Cell(a)) *c = v;
}
uint32_t OutsideRead(uint32_t a, int size) {
  uint32_t value = 0;
  for (int i = 0; i < size; ++i) value = value << 8 | Peek(a + uint32_t(i));
  return value;
}
void OutsideWrite(uint32_t a, uint32_t v, int size) {
  for (int i = 0; i < size; ++i) Poke(a + uint32_t(i), uint8_t(v >> (8 * (size - 1 - i))));
}
m68k::FlatMemory Ram(uint8_t* ram) {
  m68k::FlatMemory memory;
  memory.bytes = ram;
  memory.size = kRamSize;
  memory.outside_read = OutsideRead;
  memory.outside_write = OutsideWrite;
  return memory;
}
uint8_t Read8(uint32_t a) {
  g_world->accesses.push_back({'r', 1, a});
  return m68k::FlatRead8(a);
}
uint16_t Read16(uint32_t a) {
  g_world->accesses.push_back({'r', 2, a});
  return m68k::FlatRead16(a);
}
uint32_t Read32(uint32_t a) {
  g_world->accesses.push_back({'r', 4, a});
  return m68k::FlatRead32(a);
}
void Write8(uint32_t a, uint8_t v) {
  g_world->accesses.push_back({'w', 1, a});
  m68k::FlatWrite8(a, v);
}
void Write16(uint32_t a, uint16_t v) {
  g_world->accesses.push_back({'w', 2, a});
  if ((a & 0xFFFFFF) == 0xF00000 && v == kSwitchRam) {
    g_world->switched = true;
    m68k::BindFlatMemory(Ram(g_world->other_ram));
    m68k::SetRamFastPath(g_world->other_ram, kRamSize);
  }
  m68k::FlatWrite16(a, v);
}
void Write32(uint32_t a, uint32_t v) {
  g_world->accesses.push_back({'w', 4, a});
  m68k::FlatWrite32(a, v);
}

class FastPath : public testing::Test {
 protected:
  void SetUp() override {
    g_world = &world_;
    // Disassembler reads stay with the flat memory: they are not recorded.
    m68k::Callbacks cb;
    cb.read8 = Read8;
    cb.read16 = Read16;
    cb.read32 = Read32;
    cb.write8 = Write8;
    cb.write16 = Write16;
    cb.write32 = Write32;
    m68k::StartFlatCore(Ram(world_.ram), cb, true);
  }
  void TearDown() override {
    m68k::SetRamFastPath(nullptr, 0);
    g_world = nullptr;
  }
  // Writes a program at kCode, ending in "bra.s *", and points the core at it.
  void Program(std::initializer_list<uint16_t> words) {
    uint32_t a = kCode;
    for (uint16_t w : words) {
      world_.ram[a] = uint8_t(w >> 8);
      world_.ram[a + 1] = uint8_t(w);
      a += 2;
    }
    world_.ram[a] = 0x60;
    world_.ram[a + 1] = 0xFE;
    for (int r = 0; r < 16; ++r) m68k::SetReg(r, 0);
    m68k::SetReg(m68k::kRegSR, 0x2700);
    m68k::SetReg(m68k::kRegA7, kStack);
    m68k::SetReg(m68k::kRegPC, kCode);
  }
  // Runs until the program reaches its final "bra.s *".
  int RunProgram(int instructions) {
    int cycles = 0;
    for (int i = 0; i < instructions; ++i) cycles += m68k::Execute(1);
    return cycles;
  }
  World world_;
};

struct AccessCase {
  const char* name;
  uint32_t address;              // in A0
  uint16_t opcode;               // acts on (A0) with D0
  std::vector<Access> expected;  // what the callbacks see
};

const AccessCase kAccessCases[] = {
    {"byte_read_in_ram", 0x2000, 0x1010, {}},   // move.b (a0), d0
    {"word_write_in_ram", 0x2000, 0x3080, {}},  // move.w d0, (a0)
    {"long_read_in_ram", 0x2000, 0x2010, {}},   // move.l (a0), d0
    {"long_write_last_in_ram", kRamSize - 4, 0x2080, {}},
    {"high_bits_ignored", 0xFF002000, 0x2010, {}},
    {"byte_read_io", 0xF00001, 0x1010, {{'r', 1, 0xF00001}}},
    {"word_write_io", 0xF00002, 0x3080, {{'w', 2, 0xF00002}}},
    {"long_read_io", 0xF00004, 0x2010, {{'r', 4, 0xF00004}}},
    {"long_straddling_end", kRamSize - 2, 0x2010, {{'r', 4, kRamSize - 2}}},
    {"long_write_straddling_end", kRamSize - 2, 0x2080, {{'w', 4, kRamSize - 2}}},
    {"masked_to_io", 0x12F00002, 0x3010, {{'r', 2, 0xF00002}}},
};

class FastPathAccess : public FastPath, public testing::WithParamInterface<AccessCase> {};

TEST_P(FastPathAccess, ReachesTheCallbacksOnlyOutsideTheBlock) {
  const AccessCase& c = GetParam();
  Program({c.opcode});
  m68k::SetReg(m68k::kRegA0, c.address);
  m68k::SetReg(m68k::kRegD0, 0x11223344);
  m68k::Execute(1);
  EXPECT_EQ(m68k::GetReg(m68k::kRegPC), kCode + 2);
  ASSERT_EQ(world_.accesses.size(), c.expected.size());
  for (size_t i = 0; i < c.expected.size(); ++i) {
    EXPECT_EQ(world_.accesses[i].kind, c.expected[i].kind);
    EXPECT_EQ(world_.accesses[i].size, c.expected[i].size);
    EXPECT_EQ(world_.accesses[i].address, c.expected[i].address);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FastPathAccess, testing::ValuesIn(kAccessCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The block is big-endian memory: what a long write puts there, the
// callbacks read back byte by byte, and the other way round.
TEST_F(FastPath, BlockIsBigEndian) {
  Program({0x2080, 0x3228, 0x0004});  // move.l d0, (a0); move.w (4,a0), d1
  m68k::SetReg(m68k::kRegA0, 0x3000);
  m68k::SetReg(m68k::kRegD0, 0xA1B2C3D4);
  world_.ram[0x3004] = 0x5E;
  world_.ram[0x3005] = 0x6F;
  RunProgram(2);
  EXPECT_EQ(world_.ram[0x3000], 0xA1);
  EXPECT_EQ(world_.ram[0x3003], 0xD4);
  EXPECT_EQ(m68k::GetReg(m68k::kRegD0 + 1) & 0xFFFF, 0x5E6Fu);
  EXPECT_TRUE(world_.accesses.empty());
}

// A program that touches RAM, the stack and I/O ends in the same state,
// after the same cycles, with and without the block.
TEST_F(FastPath, SameRunWithAndWithoutTheBlock) {
  const std::initializer_list<uint16_t> program = {
      0x41F8, 0x2000,          // lea ($2000).w, a0
      0x43F9, 0x00F0, 0x0010,  // lea ($F00010).l, a1
      0x303C, 0x0007,          // move.w #7, d0
      0x20C0,                  // loop: move.l d0, (a0)+
      0x3280,                  // move.w d0, (a1)
      0x4840,                  // swap d0
      0x51C8, 0xFFF8,          // dbf d0, loop
      0x48E7, 0xC0C0,          // movem.l d0-d1/a0-a1, -(sp)
      0x4CDF, 0x0303,          // movem.l (sp)+, d0-d1/a0-a1
  };
  auto run = [&](bool fast) {
    std::memset(world_.ram, 0, sizeof world_.ram);
    std::memset(world_.io, 0, sizeof world_.io);
    m68k::SetRamFastPath(fast ? world_.ram : nullptr, fast ? kRamSize : 0);
    Program(program);
    int cycles = m68k::Execute(2000);
    std::vector<uint32_t> state;
    for (int r = 0; r < 16; ++r) state.push_back(m68k::GetReg(r));
    state.push_back(m68k::GetReg(m68k::kRegPC));
    state.push_back(m68k::GetReg(m68k::kRegSR));
    state.push_back(uint32_t(cycles));
    std::vector<uint8_t> memory(world_.ram, world_.ram + kRamSize);
    memory.insert(memory.end(), world_.io, world_.io + 0x100);
    return std::make_pair(state, memory);
  };
  auto with_block = run(true);
  auto without = run(false);
  EXPECT_EQ(with_block.first, without.first);
  EXPECT_TRUE(with_block.second == without.second);
  EXPECT_NE(with_block.second[0x2000 + 3], 0) << "the loop wrote to RAM";
}

// Code the block cannot serve, in I/O or at a RAM address carrying bits
// above the 24 of the bus, runs as it does without the block.
TEST_F(FastPath, CodeOutsideTheBlockRunsTheSame) {
  const uint16_t program[] = {
      0x7005,          // moveq #5, d0
      0xD240,          // loop: add.w d0, d1
      0x51C8, 0xFFFC,  // dbf d0, loop
      0x31C1, 0x2000,  // move.w d1, ($2000).w
      0x60FE,          // bra.s *
  };
  for (uint32_t start : {0xF00100u, 0x01000000u | kCode, 0xFF000000u | kCode}) {
    auto run = [&](bool fast) {
      std::memset(world_.ram, 0, sizeof world_.ram);
      std::memset(world_.io, 0, sizeof world_.io);
      m68k::SetRamFastPath(fast ? world_.ram : nullptr, fast ? kRamSize : 0);
      uint32_t a = start;
      for (uint16_t w : program) {
        Poke(a, uint8_t(w >> 8));
        Poke(a + 1, uint8_t(w));
        a += 2;
      }
      for (int r = 0; r < 16; ++r) m68k::SetReg(r, 0);
      m68k::SetReg(m68k::kRegSR, 0x2700);
      m68k::SetReg(m68k::kRegA7, kStack);
      m68k::SetReg(m68k::kRegPC, start);
      int cycles = m68k::Execute(1000);
      std::vector<uint32_t> state;
      for (int r = 0; r < 16; ++r) state.push_back(m68k::GetReg(r));
      state.push_back(m68k::GetReg(m68k::kRegPC));
      state.push_back(uint32_t(cycles));
      state.push_back(uint32_t(world_.ram[0x2000] << 8 | world_.ram[0x2001]));
      return state;
    };
    auto with_block = run(true);
    auto without = run(false);
    EXPECT_EQ(with_block, without) << std::hex << start;
    EXPECT_EQ(with_block.back(), 15u) << std::hex << start;
    EXPECT_EQ(with_block[16], start + 12) << std::hex << start;
  }
}

// A callback that hands the core another block in the middle of a run:
// the next instruction already comes from it.
TEST_F(FastPath, BlockChangedDuringARunServesTheNextInstruction) {
  const uint16_t first[] = {0x33FC, kSwitchRam, 0x00F0, 0x0000,  // move.w #kSwitchRam, ($F00000).l
                            0x7001, 0x60FE};                     // moveq #1, d0; bra.s *
  const uint16_t second[] = {0x7002, 0x60FE};                    // moveq #2, d0; bra.s *
  for (size_t i = 0; i < std::size(first); ++i) {
    world_.ram[kCode + 2 * i] = uint8_t(first[i] >> 8);
    world_.ram[kCode + 2 * i + 1] = uint8_t(first[i]);
  }
  for (size_t i = 0; i < std::size(second); ++i) {
    world_.other_ram[kCode + 8 + 2 * i] = uint8_t(second[i] >> 8);
    world_.other_ram[kCode + 8 + 2 * i + 1] = uint8_t(second[i]);
  }
  m68k::SetReg(m68k::kRegSR, 0x2700);
  m68k::SetReg(m68k::kRegA7, kStack);
  m68k::SetReg(m68k::kRegPC, kCode);
  m68k::Execute(200);
  EXPECT_TRUE(world_.switched);
  EXPECT_EQ(m68k::GetReg(m68k::kRegD0), 2u);
  EXPECT_EQ(m68k::GetReg(m68k::kRegPC), kCode + 10);
}

}  // namespace
