// The bus decoding: every width at the edges of RAM, the ROM, the video,
// sound, MFP and ACIA registers, as tables of cases on a constructed machine.
#include <gtest/gtest.h>

#include <functional>

#include "machine_fixture.h"
#include "st/cpu_binding.h"
#include "st/mfp.h"

namespace {

using machine_test::NewMachine;

// One bus read on a machine of its own: setup runs first, then the read of width bits at address.
// The name in what is printed when the row fails.
struct ReadCase {
  const char* what;
  std::function<void(st::Machine&)> setup;
  uint32_t address;
  int width;  // 8, 16, 32
  // Held in 32 bits for each width; a narrower result is zero-extended, so a byte of 0xFF is
  // compared as 0x000000FF.
  uint32_t expected;
};

// Widens the three bus reads to one return type, so that a single table can mix widths. A width
// other than 8 or 16 is read as a long.
uint32_t ReadWidth(st::Machine& m, uint32_t a, int width) {
  switch (width) {
    case 8: return st::Read8(m, a);
    case 16: return st::Read16(m, a);
    default: return st::Read32(m, a);
  }
}

// Setup for rows that test the machine just as NewMachine leaves it.
void Nothing(st::Machine&) {}

// Addresses with nothing behind them read 0xFF per byte, so an access that straddles the end of
// RAM mixes stored bytes with 0xFF. MFP register n is at 0xFFFA01 + 2n: 0xFFFA31 would be register
// 24, one past the last, and reads 0xFF.
TEST(Bus, Reads) {
  const ReadCase cases[] = {
      {"RAM byte", [](st::Machine& m) { m.ram[0x1234] = 0x5A; }, 0x1234, 8, 0x5A},
      {"RAM word",
       [](st::Machine& m) {
         // Big-endian: the byte at the lower address is the high half of the word, so 0x12 then
         // 0x34 reads as 0x1234.
         m.ram[0x10] = 0x12;
         m.ram[0x11] = 0x34;
       },
       0x10, 16, 0x1234},
      {"RAM long", [](st::Machine& m) { st::PokeLong(m, 0x20, 0xDEADBEEF); }, 0x20, 32, 0xDEADBEEF},
      {"upper 8 address bits ignored", [](st::Machine& m) { m.ram[0x10] = 0x77; }, 0xAB000010, 8,
       0x77},
      {"word at the last RAM byte", [](st::Machine& m) { m.ram[0xFFFFF] = 0xAB; }, 0xFFFFF, 16,
       0xABFF},
      {"long at the last RAM word",
       [](st::Machine& m) {
         // These are the last two bytes of RAM. They fill the high word of the long; the low word
         // comes from 0x100000 on and reads 0xFFFF.
         m.ram[0xFFFFE] = 0x12;
         m.ram[0xFFFFF] = 0x34;
       },
       0xFFFFE, 32, 0x1234FFFF},
      {"above RAM", Nothing, 0x100000, 8, 0xFF},
      {"below the ROM", Nothing, 0xFBFFFF, 8, 0xFF},
      {"ROM byte", [](st::Machine& m) { m.rom[5] = 0x42; }, 0xFC0005, 8, 0x42},
      {"ROM word",
       [](st::Machine& m) {
         // The rom array is indexed from its start: index 0 answers at 0xFC0000.
         m.rom[0] = 0x4A;
         m.rom[1] = 0xFC;
       },
       0xFC0000, 16, 0x4AFC},
      {"after the ROM", Nothing, 0xFC1000, 8, 0xFF},
      {"unmapped I/O", Nothing, 0xFF8000, 8, 0xFF},
      {"screen base high", [](st::Machine& m) { m.shifter.screen_base_high = 0x0F; }, 0xFF8201, 8,
       0x0F},
      {"screen base mid", [](st::Machine& m) { m.shifter.screen_base_mid = 0x80; }, 0xFF8203, 8,
       0x80},
      {"even byte beside the base", [](st::Machine& m) { m.shifter.screen_base_high = 0x0F; },
       0xFF8200, 8, 0xFF},
      {"sync mode after construction", Nothing, 0xFF820A, 8, 0xFE},
      {"resolution 0", Nothing, 0xFF8260, 8, 0xFC},
      {"palette high byte", [](st::Machine& m) { m.shifter.palette[0] = 0x0123; }, 0xFF8240, 8,
       0x01},
      {"palette low byte", [](st::Machine& m) { m.shifter.palette[0] = 0x0123; }, 0xFF8241, 8,
       0x23},
      {"palette word 15", [](st::Machine& m) { m.shifter.palette[15] = 0x0765; }, 0xFF825E, 16,
       0x0765},
      {"DMA registers read 0", Nothing, 0xFF8604, 16, 0x0000},
      {"sound select port reads the register",
       [](st::Machine& m) {
         // A read of the port gives the register chosen by select, so both the value and the
         // selection have to be set.
         m.ym.regs[3] = 0x0B;
         m.ym.select = 3;
       },
       0xFF8800, 8, 0x0B},
      {"sound register mirrored at $FF8804",
       [](st::Machine& m) {
         m.ym.regs[3] = 0x0B;
         m.ym.select = 3;
       },
       0xFF8804, 8, 0x0B},
      {"sound odd address", [](st::Machine& m) { m.ym.regs[0] = 0x11; }, 0xFF8801, 8, 0xFF},
      {"sound data port", [](st::Machine& m) { m.ym.regs[0] = 0x11; }, 0xFF8802, 8, 0xFF},
      {"sound word: register, then $FF",
       [](st::Machine& m) {
         // The high byte comes from even address 0xFF8800, which gives register 7, and the low
         // byte from odd 0xFF8801, which gives 0xFF. Together they make 0x3FFF.
         m.ym.regs[7] = 0x3F;
         m.ym.select = 7;
       },
       0xFF8800, 16, 0x3FFF},
      {"MFP even address", Nothing, 0xFFFA00, 8, 0xFF},
      {"MFP GPIP, nothing received", Nothing, 0xFFFA01, 8, 0xFF},
      {"MFP GPIP with a keyboard byte", [](st::Machine& m) { m.acia.full = true; }, 0xFFFA01, 8,
       0xEF},
      {"MFP vector register", [](st::Machine& m) { m.mfp.regs[st::kVr] = 0x48; }, 0xFFFA17, 8,
       0x48},
      {"MFP beyond register 23", Nothing, 0xFFFA31, 8, 0xFF},
      {"ACIA status empty", Nothing, 0xFFFC00, 8, 0x02},
      {"ACIA status full", [](st::Machine& m) { m.acia.full = true; }, 0xFFFC00, 8, 0x83},
      {"MIDI ACIA status", Nothing, 0xFFFC04, 8, 0x02},
      {"top of the address space", Nothing, 0xFFFFFF, 8, 0xFF},
  };
  for (const ReadCase& c : cases) {
    // A fresh machine per row, so that no register or RAM byte set by one row can satisfy the
    // next.
    auto m = NewMachine();
    // Setup stores straight into the machine's fields or RAM, not through bus writes, so a failing
    // row points at the read decoding.
    c.setup(*m);
    EXPECT_EQ(ReadWidth(*m, c.address, c.width), c.expected) << c.what;
  }
}

// One bus write: setup, then value written at address, then check on the resulting machine.
struct WriteCase {
  const char* what;
  std::function<void(st::Machine&)> setup;
  uint32_t address;
  int width;
  uint32_t value;
  // Looks at the fields directly instead of reading back over the bus, where a matching mistake in
  // read and write decoding would cancel out.
  std::function<bool(const st::Machine&)> check;
};

// The casts keep the low 8 or 16 bits of v, so a row puts a narrow value in the low end of the
// 32-bit field.
void WriteWidth(st::Machine& m, uint32_t a, int width, uint32_t v) {
  switch (width) {
    case 8: st::Write8(m, a, static_cast<uint8_t>(v)); break;
    case 16: st::Write16(m, a, static_cast<uint16_t>(v)); break;
    default: st::Write32(m, a, v); break;
  }
}

// Many rows write more bits than a register keeps. A palette entry keeps 0x0777: writing 0xFF to
// the high byte of 0x0123 gives 0x0723, and to the low byte 0x0177. Sound select keeps four bits,
// so 0x1D selects 0x0D. Sound register 1 keeps 0x0F of 0xFF, while register 2 takes 0x42 whole.
TEST(Bus, Writes) {
  const WriteCase cases[] = {
      {"RAM long", Nothing, 0x100, 32, 0x01020304,
       [](const st::Machine& m) { return st::PeekLong(m, 0x100) == 0x01020304; }},
      {"mirror of RAM", Nothing, 0xFF000100, 16, 0xBEEF,
       [](const st::Machine& m) { return st::PeekWord(m, 0x100) == 0xBEEF; }},
      {"word at the last RAM byte keeps the high byte only", Nothing, 0xFFFFF, 16, 0xA1B2,
       [](const st::Machine& m) { return m.ram[0xFFFFF] == 0xA1 && m.ram[0] == 0; }},
      {"long at the last RAM word", Nothing, 0xFFFFE, 32, 0x11223344,
       [](const st::Machine& m) { return st::PeekWord(m, 0xFFFFE) == 0x1122 && m.ram[0] == 0; }},
      {"ROM is read only", [](st::Machine& m) { m.rom[0] = 0x4A; }, 0xFC0000, 8, 0x00,
       [](const st::Machine& m) { return m.rom[0] == 0x4A; }},
      {"palette high byte", [](st::Machine& m) { m.shifter.palette[0] = 0x0123; }, 0xFF8240, 8,
       0xFF, [](const st::Machine& m) { return m.shifter.palette[0] == 0x0723; }},
      {"palette low byte", [](st::Machine& m) { m.shifter.palette[0] = 0x0123; }, 0xFF8241, 8, 0xFF,
       [](const st::Machine& m) { return m.shifter.palette[0] == 0x0177; }},
      {"palette word masked", Nothing, 0xFF825E, 16, 0xFFFF,
       [](const st::Machine& m) { return m.shifter.palette[15] == 0x0777; }},
      {"palette long writes two entries", Nothing, 0xFF8240, 32, 0x07000070,
       [](const st::Machine& m) {
         // The high word, 0x0700, goes to the lower address and so to entry 0; the low word,
         // 0x0070, goes to entry 1.
         return m.shifter.palette[0] == 0x0700 && m.shifter.palette[1] == 0x0070;
       }},
      {"sync mode keeps two bits", Nothing, 0xFF820A, 8, 0xFC,
       [](const st::Machine& m) { return m.shifter.sync_mode == 0; }},
      {"resolution keeps two bits", Nothing, 0xFF8260, 8, 0xFE,
       [](const st::Machine& m) { return m.shifter.resolution == 2; }},
      {"screen base high", Nothing, 0xFF8201, 8, 0x0E,
       [](const st::Machine& m) {
         // The register changes at once but video_base does not move within the write itself.
         return m.shifter.screen_base_high == 0x0E && m.shifter.video_base == 0;
       }},
      {"sound select at $FF8800", Nothing, 0xFF8800, 8, 0x1D,
       [](const st::Machine& m) { return m.ym.select == 0x0D; }},
      {"sound select at $FF8804", Nothing, 0xFF8804, 8, 0x05,
       [](const st::Machine& m) { return m.ym.select == 5; }},
      {"sound odd address ignored", [](st::Machine& m) { m.ym.select = 2; }, 0xFF8801, 8, 0x09,
       [](const st::Machine& m) { return m.ym.select == 2 && m.ym.regs[2] == 0; }},
      {"sound data at $FF8802", [](st::Machine& m) { m.ym.select = 1; }, 0xFF8802, 8, 0xFF,
       [](const st::Machine& m) { return m.ym.regs[1] == 0x0F; }},
      {"sound data at $FF8806", [](st::Machine& m) { m.ym.select = 2; }, 0xFF8806, 8, 0x42,
       [](const st::Machine& m) { return m.ym.regs[2] == 0x42; }},
      {"sound data at $FF88FE", [](st::Machine& m) { m.ym.select = 8; }, 0xFF88FE, 8, 0x0C,
       [](const st::Machine& m) { return m.ym.regs[8] == 0x0C; }},
      {"sound odd data address ignored", [](st::Machine& m) { m.ym.select = 2; }, 0xFF8803, 8, 0x42,
       [](const st::Machine& m) { return m.ym.regs[2] == 0; }},
      {"music idiom move.l #$RR00VV00", Nothing, 0xFF8800, 32, 0x08000F00,
       [](const st::Machine& m) {
         // The four bytes land in address order: 0x08 at 0xFF8800 selects register 8, 0x00 at the
         // odd address is ignored, 0x0F at 0xFF8802 is the data, and the last 0x00 is ignored.
         // Register 0 still at 0 shows that the select came before the data.
         return m.ym.select == 8 && m.ym.regs[8] == 0x0F && m.ym.regs[0] == 0;
       }},
      {"word write selects with the high byte", Nothing, 0xFF8800, 16, 0x0A00,
       [](const st::Machine& m) { return m.ym.select == 0x0A; }},
      {"MFP even address ignored", Nothing, 0xFFFA00, 8, 0x55,
       [](const st::Machine& m) { return m.mfp.regs[0] == 0; }},
      {"MFP register 0 at $FFFA01", Nothing, 0xFFFA01, 8, 0x55,
       [](const st::Machine& m) { return m.mfp.regs[0] == 0x55; }},
      {"MFP vector register", Nothing, 0xFFFA17, 8, 0x48,
       [](const st::Machine& m) { return m.mfp.regs[st::kVr] == 0x48; }},
      {"ACIA control", Nothing, 0xFFFC00, 8, 0x96,
       [](const st::Machine& m) { return m.acia.control == 0x96; }},
      {"unmapped write dropped", Nothing, 0x200000, 32, 0xFFFFFFFF,
       [](const st::Machine& m) { return st::PeekLong(m, 0) == 0; }},
  };
  for (const WriteCase& c : cases) {
    auto m = NewMachine();
    c.setup(*m);
    WriteWidth(*m, c.address, c.width, c.value);
    EXPECT_TRUE(c.check(*m)) << c.what;
  }
}

// Unlike the bus, these reads give 0 where there is no RAM. A word starting on the last byte is 0
// as a whole, without the 0x44 stored there, while a long at 0xFFFFE keeps its high word, 0x3344.
TEST(Bus, DisassemblerReadsHaveNoSideEffects) {
  auto m = NewMachine();
  st::PokeLong(*m, 0xFFFFC, 0x11223344);
  // A byte is waiting, so a read that consumes it can be told from one that only looks.
  m->acia.full = true;
  m->acia.data = 0x39;
  EXPECT_EQ(st::DisasmRead32(*m, 0xFFFFC), 0x11223344u);
  EXPECT_EQ(st::DisasmRead16(*m, 0xFFFFF), 0u);
  EXPECT_EQ(st::DisasmRead32(*m, 0xFFFFE), 0x33440000u);
  EXPECT_EQ(st::DisasmRead16(*m, 0xFFFC02), 0u);
  EXPECT_TRUE(m->acia.full);
  // The bus read of the same register does free the ACIA.
  EXPECT_EQ(st::Read8(*m, 0xFFFC02), 0x39);
  EXPECT_FALSE(m->acia.full);
}

// A data write must first generate the samples up to the present clock with the old register
// values; otherwise the new value would also sound in the time before it was written.
TEST(Bus, SoundDataWriteCatchesUpFirst) {
  auto m = NewMachine();
  st::SetSampleRate(m->ym, 48000);
  m->clock = 160256;  // one frame: about 960 samples with the old registers
  st::Write8(*m, 0xFF8800, 8);
  EXPECT_TRUE(m->audio.empty());  // a register select generates nothing
  st::Write8(*m, 0xFF8802, 0x0F);
  // audio_clock marks how far sound has been generated. It has to reach the machine's clock here,
  // or the next write would generate the same stretch again.
  EXPECT_EQ(m->audio_clock, 160256u);
  // 160256 cycles at about 8.02 MHz last about 19.98 ms, which is 959 samples at 48000 a second.
  // The tolerance of 1 allows for rounding at the ends.
  EXPECT_NEAR(static_cast<double>(m->audio.size()), 959.0, 1.0);

  auto silent = NewMachine();
  // With look_ahead set, a data write still moves audio_clock on to the clock but adds no samples.
  silent->look_ahead = true;
  silent->clock = 5000;
  st::Write8(*silent, 0xFF8802, 0x0F);
  EXPECT_EQ(silent->audio_clock, 5000u);
  EXPECT_TRUE(silent->audio.empty());
}

TEST(Bus, NowCountsWholeMachineCycles) {
  auto m = NewMachine();
  // No machine is current from here on, so the expected 1000 rests on the fields set below.
  st::SetCurrentMachine(nullptr);
  m->clock = 1000;
  m->cpu_speed = 3;
  // At cpu_speed 3 a remainder of 2 is short of one machine cycle, so it must not round the time
  // up to 1001.
  m->cycle_remainder = 2;
  EXPECT_EQ(st::Now(*m), 1000u);
  m->cycle_remainder = 0;
  m->cpu_speed = 1;
  EXPECT_EQ(st::Now(*m), 1000u);
}

TEST(Bus, ReadCString) {
  auto m = NewMachine();
  // The array holds 12 characters and the closing NUL. sizeof counts the NUL, so the copy carries
  // its own terminator into RAM.
  const char text[] = "QVRX1MEG.PRG";
  std::copy(text, text + sizeof text, m->ram.begin() + 0x3000);
  EXPECT_EQ(st::ReadCString(*m, 0x3000), "QVRX1MEG.PRG");
  // An address outside RAM gives an empty string, and that includes the ROM, although the bus can
  // read it.
  EXPECT_EQ(st::ReadCString(*m, 0x100000), "");
  EXPECT_EQ(st::ReadCString(*m, 0xFC0000), "");
  // No NUL: 256 characters at most.
  std::fill(m->ram.begin() + 0x4000, m->ram.begin() + 0x4200, 'A');
  // The fill is 512 bytes long, so a size of 256 comes from the limit and not from the end of the
  // letters.
  EXPECT_EQ(st::ReadCString(*m, 0x4000).size(), 256u);
  // The end of RAM ends the string.
  std::fill(m->ram.end() - 3, m->ram.end(), 'Z');
  // 0xFFFFD is the first of the last three bytes. Reading stops after them and does not wrap round
  // to address 0.
  EXPECT_EQ(st::ReadCString(*m, 0xFFFFD), "ZZZ");
}

// Peek and poke do not follow the bus rules: bytes past the end of RAM peek as 0, not 0xFF, and
// the upper address bits are not dropped.
TEST(Bus, PeekAndPokeStayInsideRam) {
  auto m = NewMachine();
  st::PokeLong(*m, 0xFFFFE, 0xAABBCCDD);
  EXPECT_EQ(m->ram[0xFFFFE], 0xAA);
  EXPECT_EQ(m->ram[0xFFFFF], 0xBB);
  // Had the poke wrapped round, the third byte, 0xCC, would be here.
  EXPECT_EQ(m->ram[0], 0);
  EXPECT_EQ(st::PeekLong(*m, 0xFFFFE), 0xAABB0000u);
  // The second byte's address, 0xFFFFFFFF + 1, overflows to 0 in 32 bits. A range check on that
  // sum would let the access through.
  EXPECT_EQ(st::PeekWord(*m, 0xFFFFFFFF), 0u);
  st::PokeWord(*m, 0xFFFFFFFF, 0x1234);  // nothing written, nothing read past the end
  EXPECT_EQ(m->ram[0], 0);
}

}  // namespace
