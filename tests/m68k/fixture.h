// A small flat-memory world for testing the 68000 core through its public
// interface: 128 KB of RAM behind the memory callbacks (no fast path, so the
// callbacks see every access), a vector table whose every entry points at a
// handler of its own, and recorders for the event callbacks.
//
// Memory map of the world:
//   $000000  reset SSP ($8000) and PC ($1000), vectors 2-255 -> Handler(n)
//   $001000  code (NOPs until a test writes its program)
//   $004000  one 4-byte handler per vector, "bra.s *" unless a test writes one
//   $005000  data
//   $006000  user stack top, $008000 supervisor stack top
//   $F00000  I/O: reads give $FFFF, writes go to on_io_write
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "m68k/m68k.h"

namespace m68ktest {

constexpr uint32_t kMemorySize = 0x20000;
constexpr uint32_t kSsp = 0x8000;
constexpr uint32_t kUsp = 0x6000;
constexpr uint32_t kStart = 0x1000;
constexpr uint32_t kHandlers = 0x4000;
constexpr uint32_t kData = 0x5000;
constexpr uint32_t kIo = 0xF00000;
constexpr uint16_t kNop = 0x4E71;
constexpr uint16_t kBraSelf = 0x60FE;  // bra.s *

constexpr uint32_t Handler(int vector) { return kHandlers + uint32_t(vector) * 4; }

// What the callbacks act on and what they record.
struct World {
  uint8_t memory[kMemorySize] = {};
  // Interrupt acknowledge: the answer given and the levels asked for.
  int ack_answer = m68k::kAutovector;
  std::vector<int> acks;
  // Illegal-opcode callback: the opcodes seen; the answer comes from
  // on_illegal (false when unset).
  std::vector<uint16_t> illegals;
  std::function<bool(uint16_t)> on_illegal;
  // Writes outside RAM (address, value, size in bytes).
  std::function<void(uint32_t, uint32_t, int)> on_io_write;
  // Instruction hook: every (pc, mask) seen, capped in number.
  std::vector<uint32_t> hook_pcs;
  std::vector<int> hook_masks;
  // read32 calls by address; disassembler reads by address.
  std::vector<uint32_t> read32_addresses;
  std::vector<uint32_t> disasm_reads;
  // Double fault.
  int halted_calls = 0;
  uint32_t halted_pc = 0;
};

World& W();

class CoreTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Rebinds the callbacks (int_ack and illegal may be left out) and resets
  // the core.
  void Bind(bool with_int_ack = true, bool with_illegal = true);

  static void Code(uint32_t address, std::initializer_list<uint16_t> words);
  static void Poke16(uint32_t address, uint16_t value);
  static void Poke32(uint32_t address, uint32_t value);
  static uint16_t Peek16(uint32_t address);
  static uint32_t Peek32(uint32_t address);

  static uint32_t Reg(int reg) { return m68k::GetReg(reg); }
  static uint32_t Pc() { return m68k::GetReg(m68k::kRegPC); }
  static uint32_t Sr() { return m68k::GetReg(m68k::kRegSR); }
  static uint32_t A7() { return m68k::GetReg(m68k::kRegA7); }

  // Switches to user mode with A7 = kUsp and the given condition codes.
  static void EnterUserMode(uint16_t ccr = 0);

  // Checks the 6-byte group-1/2 frame on the supervisor stack at A7.
  void ExpectShortFrame(uint16_t stacked_sr, uint32_t stacked_pc) const;
  // Checks that the core sits in the handler of `vector` in supervisor
  // mode with trace off.
  void ExpectInHandler(int vector) const;

  bool HookSaw(uint32_t pc) const;
};

}  // namespace m68ktest
