// The disassembler against a table of encodings and their Motorola-syntax
// text, plus properties that must hold for every opcode word.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "m68k/disasm.h"
#include "m68k/m68k.h"

namespace {

// A small window of words at a base address; everything else reads as NOP.
// Every read is recorded so a test can check what was touched.
struct Window {
  uint32_t base = 0x1000;
  std::vector<uint16_t> words;
  std::vector<uint32_t> reads;
};
Window g_window;

uint16_t ReadWindow(uint32_t address) {
  g_window.reads.push_back(address);
  uint32_t index = (address - g_window.base) / 2;
  if (address >= g_window.base && index < g_window.words.size()) return g_window.words[index];
  return 0x4E71;
}

struct Disassembly {
  std::string text;
  int length = 0;
};

Disassembly DisassembleAt(uint32_t base, const std::vector<uint16_t>& words) {
  g_window.base = base;
  g_window.words = words;
  g_window.reads.clear();
  char text[128];
  Disassembly out;
  out.length = m68k::DisassembleWith(ReadWindow, base, text, sizeof text);
  out.text = text;
  return out;
}

struct Case {
  std::vector<uint16_t> words;  // at $1000
  const char* text;
  int length;
};

// Each encoding written out by hand from the instruction's bit layout.
const Case kCases[] = {
    // Operand-less and system instructions.
    {{0x4E71}, "nop", 2},
    {{0x4AFC}, "illegal", 2},
    {{0x4E75}, "rts", 2},
    {{0x4E73}, "rte", 2},
    {{0x4E77}, "rtr", 2},
    {{0x4E76}, "trapv", 2},
    {{0x4E70}, "reset", 2},
    {{0x4E72, 0x2700}, "stop #$2700", 4},
    {{0x4E4F}, "trap #15", 2},
    {{0x4E40}, "trap #0", 2},
    {{0x4E56, 0xFFF8}, "link a6, #-$8", 4},
    {{0x4E5E}, "unlk a6", 2},
    {{0x4E60}, "move.l a0, usp", 2},
    {{0x4E69}, "move.l usp, a1", 2},
    // MOVE and MOVEA with every addressing mode on one side or the other.
    {{0x32C0}, "move.w d0, (a1)+", 2},
    {{0x3219}, "move.w (a1)+, d1", 2},
    {{0x3E8F}, "move.w a7, (a7)", 2},
    {{0x2F3C, 0x1234, 0x5678}, "move.l #$12345678, -(a7)", 6},
    {{0x13FC, 0x0012, 0x00FF, 0x8240}, "move.b #$12, ($FF8240).l", 8},
    {{0x3B68, 0x0010, 0xFFFE}, "move.w ($10,a0), (-$2,a5)", 6},
    {{0x3028, 0xFFFC}, "move.w (-$4,a0), d0", 4},
    {{0x2070, 0x1804}, "movea.l ($4,a0,d1.l), a0", 4},
    {{0x3030, 0xA8F0}, "move.w (-$10,a0,a2.l), d0", 4},
    {{0x3A7C, 0x8000}, "movea.w #$8000, a5", 4},
    {{0x11C0, 0x8000}, "move.b d0, ($8000).w", 4},
    {{0x303A, 0x0010}, "move.w ($1012,pc), d0", 4},
    {{0x41FB, 0x20FE}, "lea ($1000,pc,d2.w), a0", 4},
    {{0x46FC, 0x2700}, "move.w #$2700, sr", 4},
    {{0x44D8}, "move.w (a0)+, ccr", 2},
    {{0x40E7}, "move.w sr, -(a7)", 2},
    // Immediate arithmetic and the status-register forms.
    {{0x0040, 0x0100}, "ori.w #$100, d0", 4},
    {{0x007C, 0x0700}, "ori.w #$700, sr", 4},
    {{0x023C, 0x00FE}, "andi.b #$FE, ccr", 4},
    {{0x0A7C, 0x2000}, "eori.w #$2000, sr", 4},
    {{0x0C80, 0x0001, 0x0000}, "cmpi.l #$10000, d0", 6},
    {{0x0479, 0x0001, 0x0001, 0x0000}, "subi.w #$1, ($10000).l", 8},
    {{0x0650, 0x00FF}, "addi.w #$FF, (a0)", 4},
    {{0x0A28, 0x0080, 0x0002}, "eori.b #$80, ($2,a0)", 6},
    // Bit operations and MOVEP.
    {{0x0800, 0x0003}, "btst #3, d0", 4},
    {{0x08D0, 0x0007}, "bset #7, (a0)", 4},
    {{0x083A, 0x0001, 0x0010}, "btst #1, ($1014,pc)", 6},
    {{0x0150}, "bchg d0, (a0)", 2},
    {{0x0B80}, "bclr d5, d0", 2},
    {{0x013C, 0x00AA}, "btst d0, #$AA", 4},
    {{0x0188, 0x0002}, "movep.w d0, ($2,a0)", 4},
    {{0x0349, 0xFFFE}, "movep.l (-$2,a1), d1", 4},
    // The miscellaneous group.
    {{0x4280}, "clr.l d0", 2},
    {{0x4278, 0xFA00}, "clr.w ($FA00).w", 4},
    {{0x4A79, 0x00FF, 0xFA01}, "tst.w ($FFFA01).l", 6},
    {{0x4480}, "neg.l d0", 2},
    {{0x4658}, "not.w (a0)+", 2},
    {{0x4000}, "negx.b d0", 2},
    {{0x4800}, "nbcd d0", 2},
    {{0x4840}, "swap d0", 2},
    {{0x4880}, "ext.w d0", 2},
    {{0x48C7}, "ext.l d7", 2},
    {{0x4850}, "pea (a0)", 2},
    {{0x487A, 0x0010}, "pea ($1012,pc)", 4},
    {{0x4AD0}, "tas (a0)", 2},
    {{0x4190}, "chk.w (a0), d0", 2},
    {{0x43E8, 0x0100}, "lea ($100,a0), a1", 4},
    {{0x4E90}, "jsr (a0)", 2},
    {{0x4EF9, 0x00FC, 0x0030}, "jmp ($FC0030).l", 6},
    {{0x4EBA, 0xFFFE}, "jsr ($1000,pc)", 4},
    // MOVEM: the predecrement form stores its mask reversed; the mask word
    // comes before the operand's own extension word.
    {{0x48E7, 0xFFFE}, "movem.l d0-d7/a0-a6, -(a7)", 4},
    {{0x4CDF, 0x7FFF}, "movem.l (a7)+, d0-d7/a0-a6", 4},
    {{0x48D0, 0x0301}, "movem.l d0/a0-a1, (a0)", 4},
    {{0x48A7, 0x8000}, "movem.w d0, -(a7)", 4},
    {{0x4C98, 0x0006}, "movem.w (a0)+, d1-d2", 4},
    {{0x4CFA, 0x0003, 0x0010}, "movem.l ($1014,pc), d0-d1", 6},
    {{0x48E8, 0x4081, 0x0020}, "movem.l d0/d7/a6, ($20,a0)", 6},
    // ADDQ/SUBQ, Scc, DBcc.
    {{0x5280}, "addq.l #1, d0", 2},
    {{0x5148}, "subq.w #8, a0", 2},
    {{0x5A59}, "addq.w #5, (a1)+", 2},
    {{0x51C8, 0xFFFE}, "dbra d0, $1000", 4},
    {{0x57C9, 0x0004}, "dbeq d1, $1006", 4},
    {{0x56C0}, "sne d0", 2},
    {{0x50F9, 0x0000, 0x0400}, "st ($400).l", 6},
    // Branches show their target.
    {{0x6000, 0x00FE}, "bra.w $1100", 4},
    {{0x60FE}, "bra.s $1000", 2},
    {{0x6100, 0xFFFE}, "bsr.w $1000", 4},
    {{0x6706}, "beq.s $1008", 2},
    {{0x6C10}, "bge.s $1012", 2},
    {{0x6280}, "bhi.s $F82", 2},
    {{0x65FF}, "bcs.s $1001", 2},
    // MOVEQ.
    {{0x7001}, "moveq #1, d0", 2},
    {{0x72FF}, "moveq #-1, d1", 2},
    {{0x7E80}, "moveq #-128, d7", 2},
    // OR, DIV, SBCD.
    {{0x8041}, "or.w d1, d0", 2},
    {{0x8350}, "or.w d1, (a0)", 2},
    {{0x80C1}, "divu.w d1, d0", 2},
    {{0x83FC, 0x000A}, "divs.w #$A, d1", 4},
    {{0x8101}, "sbcd d1, d0", 2},
    {{0x8109}, "sbcd -(a1), -(a0)", 2},
    // ADD/SUB families.
    {{0x9081}, "sub.l d1, d0", 2},
    {{0xD040}, "add.w d0, d0", 2},
    {{0xD048}, "add.w a0, d0", 2},
    {{0xD1C8}, "adda.l a0, a0", 2},
    {{0x90C8}, "suba.w a0, a0", 2},
    {{0xD2FC, 0x0100}, "adda.w #$100, a1", 4},
    {{0xD581}, "addx.l d1, d2", 2},
    {{0x9109}, "subx.b -(a1), -(a0)", 2},
    {{0xD150}, "add.w d0, (a0)", 2},
    // CMP, CMPA, CMPM, EOR.
    {{0xB041}, "cmp.w d1, d0", 2},
    {{0xB03A, 0x0010}, "cmp.b ($1012,pc), d0", 4},
    {{0xB3C8}, "cmpa.l a0, a1", 2},
    {{0xB308}, "cmpm.b (a0)+, (a1)+", 2},
    {{0xB141}, "eor.w d0, d1", 2},
    // AND, MUL, ABCD, EXG.
    {{0xC041}, "and.w d1, d0", 2},
    {{0xC1C1}, "muls.w d1, d0", 2},
    {{0xC0FC, 0x0010}, "mulu.w #$10, d0", 4},
    {{0xC141}, "exg d0, d1", 2},
    {{0xC149}, "exg a0, a1", 2},
    {{0xC189}, "exg d0, a1", 2},
    {{0xC101}, "abcd d1, d0", 2},
    {{0xC10F}, "abcd -(a7), -(a0)", 2},
    {{0xC150}, "and.w d0, (a0)", 2},
    // Shifts and rotates.
    {{0xE348}, "lsl.w #1, d0", 2},
    {{0xE0A9}, "lsr.l d0, d1", 2},
    {{0xE000}, "asr.b #8, d0", 2},
    {{0xE118}, "rol.b #8, d0", 2},
    {{0xE5D8}, "roxl.w (a0)+", 2},
    {{0xE6D0}, "ror.w (a0)", 2},
    {{0xE1F8, 0x1000}, "asl.w ($1000).w", 4},
    // Patterns the 68000 does not have: later CPUs' instructions, modes an
    // instruction does not allow, Line-A and Line-F.
    {{0x1040}, "dc.w $1040", 2},                  // movea.b
    {{0x1208}, "dc.w $1208", 2},                  // move.b a0, d1
    {{0x25C0}, "dc.w $25C0", 2},                  // move.l to a PC-relative destination
    {{0x0C3A, 0x0001, 0x0002}, "dc.w $0C3A", 2},  // cmpi pc-relative (68020)
    {{0x047C, 0x0000}, "dc.w $047C", 2},          // subi to sr
    {{0x083C, 0x0001}, "dc.w $083C", 2},          // static btst on an immediate
    {{0x0EC0}, "dc.w $0EC0", 2},
    {{0x4A48}, "dc.w $4A48", 2},  // tst.w a0 (68020)
    {{0x4ED8}, "dc.w $4ED8", 2},  // jmp (a0)+
    {{0x4898}, "dc.w $4898", 2},  // movem to (a0)+
    {{0x4CA0}, "dc.w $4CA0", 2},  // movem from -(a0)
    {{0x4E7A}, "dc.w $4E7A", 2},  // movec
    {{0x4E74}, "dc.w $4E74", 2},  // rtd
    {{0x42C0}, "dc.w $42C0", 2},  // move from ccr
    {{0x49C0}, "dc.w $49C0", 2},  // extb.l
    {{0x4848}, "dc.w $4848", 2},  // bkpt
    {{0x4100}, "dc.w $4100", 2},  // chk.l
    {{0x4C00}, "dc.w $4C00", 2},  // mulu.l
    {{0x5108}, "dc.w $5108", 2},  // subq.b to an address register
    {{0x51FA}, "dc.w $51FA", 2},  // sf pc-relative
    {{0x7100}, "dc.w $7100", 2},
    {{0x8048}, "dc.w $8048", 2},  // or.w a0, d0
    {{0x8148}, "dc.w $8148", 2},  // pack
    {{0x9008}, "dc.w $9008", 2},  // sub.b a0, d0
    {{0xC181}, "dc.w $C181", 2},
    {{0xE1C0}, "dc.w $E1C0", 2},  // memory shift on a data register
    {{0xE8C0}, "dc.w $E8C0", 2},  // bftst
    {{0xA000}, "dc.w $A000", 2},
    {{0xF000}, "dc.w $F000", 2},
    {{0xFFFF}, "dc.w $FFFF", 2},
};

class DisassemblerTable : public testing::TestWithParam<Case> {};

TEST_P(DisassemblerTable, TextLengthAndReads) {
  const Case& c = GetParam();
  Disassembly d = DisassembleAt(0x1000, c.words);
  EXPECT_EQ(d.text, c.text);
  EXPECT_EQ(d.length, c.length);
  // Only the instruction's own words are read, each of them at least once.
  for (uint32_t address : g_window.reads) {
    EXPECT_GE(address, 0x1000u) << c.text;
    EXPECT_LT(address, 0x1000u + static_cast<uint32_t>(c.length)) << c.text;
    EXPECT_EQ(address & 1, 0u) << c.text;
  }
  for (int offset = 0; offset < c.length; offset += 2) {
    bool seen = false;
    for (uint32_t address : g_window.reads) seen |= address == 0x1000u + offset;
    EXPECT_TRUE(seen) << c.text << " never read offset " << offset;
  }
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
  char name[32];
  std::snprintf(name, sizeof name, "%04X_%zu", info.param.words[0], info.index);
  return name;
}

INSTANTIATE_TEST_SUITE_P(Encodings, DisassemblerTable, testing::ValuesIn(kCases), CaseName);

// Every opcode word, with extension words of both signs: a length the
// instruction can have, reads inside it, "dc.w" exactly when the length is 2
// and the text is the raw word.
TEST(Disassembler, EveryOpcodeHasASaneLengthAndStaysInside) {
  for (uint16_t extension : {uint16_t{0x0002}, uint16_t{0xF684}}) {
    for (uint32_t op = 0; op < 0x10000; ++op) {
      std::vector<uint16_t> words(8, extension);
      words[0] = static_cast<uint16_t>(op);
      Disassembly d = DisassembleAt(0x2000, words);
      ASSERT_GE(d.length, 2) << std::hex << op;
      ASSERT_LE(d.length, 10) << std::hex << op;
      ASSERT_EQ(d.length % 2, 0) << std::hex << op;
      for (uint32_t address : g_window.reads) {
        ASSERT_GE(address, 0x2000u) << std::hex << op;
        ASSERT_LT(address, 0x2000u + static_cast<uint32_t>(d.length)) << std::hex << op;
      }
      ASSERT_FALSE(d.text.empty()) << std::hex << op;
      char raw[16];
      std::snprintf(raw, sizeof raw, "dc.w $%04X", op);
      if (d.text.rfind("dc.w", 0) == 0) {
        ASSERT_EQ(d.text, raw);
        ASSERT_EQ(d.length, 2) << d.text;
      }
    }
  }
}

// Line-A and Line-F are traps on the 68000, never instructions.
// The disassembler and the decode table are written apart; they must agree
// on what is an instruction: data exactly where the core has no handler,
// except ILLEGAL, which has none (it raises its exception) but a name.
TEST(Disassembler, DataExactlyWhereTheCoreHasNoHandler) {
  int disagreements = 0;
  for (uint32_t op = 0; op < 0x10000; ++op) {
    const Disassembly d = DisassembleAt(0x1000, {uint16_t(op)});
    char data[16];
    std::snprintf(data, sizeof data, "dc.w $%04X", unsigned(op));
    const bool is_data = d.text == data;
    const bool named_illegal = op == 0x4AFC && d.text == "illegal";
    const bool expect_data = !m68k::IsInstruction(uint16_t(op)) && op != 0x4AFC;
    if (is_data != expect_data || (op == 0x4AFC && !named_illegal)) {
      if (++disagreements <= 20) {
        ADD_FAILURE() << std::hex << "opcode $" << op << ": \"" << d.text << "\", the core "
                      << (m68k::IsInstruction(uint16_t(op)) ? "runs it" : "has no handler");
      }
    }
    if (is_data) {
      EXPECT_EQ(d.length, 2) << std::hex << op;
    }
  }
  EXPECT_EQ(disagreements, 0);
}

TEST(Disassembler, LineAAndLineFAreAlwaysData) {
  for (uint32_t op = 0xA000; op < 0x10000; ++op) {
    if ((op & 0xF000) != 0xA000 && (op & 0xF000) != 0xF000) continue;
    Disassembly d = DisassembleAt(0x1000, {static_cast<uint16_t>(op)});
    char raw[16];
    std::snprintf(raw, sizeof raw, "dc.w $%04X", op);
    ASSERT_EQ(d.text, raw);
  }
}

TEST(Disassembler, TextIsCutToTheBufferAndTerminated) {
  g_window.base = 0x1000;
  g_window.words = {0x2F3C, 0x1234, 0x5678};
  char text[8];
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(m68k::DisassembleWith(ReadWindow, 0x1000, text, sizeof text), 6);
  EXPECT_STREQ(text, "move.l ");
  // A zero-sized buffer is never written but the length still comes back.
  char untouched = 'x';
  EXPECT_EQ(m68k::DisassembleWith(ReadWindow, 0x1000, &untouched, 0), 6);
  EXPECT_EQ(untouched, 'x');
}

// The address bus has 24 bits: targets wrap and reads carry 24-bit addresses.
TEST(Disassembler, AddressesAreTwentyFourBits) {
  Disassembly d = DisassembleAt(0xFFFFFC, {0x6000, 0x0010});
  EXPECT_EQ(d.text, "bra.w $E");
  for (uint32_t address : g_window.reads) EXPECT_LE(address, 0xFFFFFFu);
}

}  // namespace
