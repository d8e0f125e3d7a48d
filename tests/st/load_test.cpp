// Placing a program: the memory layout TOS would leave, relocation, the
// start-up register values of the chips and the CPU, and the failures.
#include <gtest/gtest.h>

#include "m68k/m68k.h"
#include "machine_fixture.h"
#include "st/cpu_binding.h"
#include "st/mfp.h"
#include "tests/support/hook_handlers.h"

namespace {

using machine_test::Long;
using machine_test::NewMachine;
using machine_test::Word;

// An image of `size` bytes whose longs at the relocation offsets hold
// distinct values.
disk::LoadedProgram MakeProgram(uint32_t size, std::vector<uint32_t> relocations, uint32_t bss) {
  disk::LoadedProgram p;
  p.image.resize(size);
  // The factor 7 is odd, so 256 consecutive bytes all differ and a byte copied to the wrong place
  // shows: image[4] is 29, and image[0x3F] is 442 modulo 256, or 0xBA.
  for (uint32_t i = 0; i < size; ++i) p.image[i] = static_cast<uint8_t>(i * 7 + 1);
  p.relocations = std::move(relocations);
  p.bss_size = bss;
  return p;
}

class Load : public ::testing::Test {
 protected:
  // A successful load makes its machine current, and that machine dies with the test body's
  // unique_ptr before this runs. Clearing the pointer keeps the next test from seeing a destroyed
  // machine.
  void TearDown() override { st::SetCurrentMachine(nullptr); }
};

TEST_F(Load, MemoryLayout) {
  auto m = NewMachine();
  disk::LoadedProgram p = MakeProgram(0x40, {0, 8}, 0x20);
  // The two relocated longs become 0x00000010 and 0xFFFFFFFF. Adding the text address 0x10100
  // gives 0x10110 for the first and carries out of 32 bits for the second.
  p.image[0] = 0x00;
  p.image[1] = 0x00;
  p.image[2] = 0x00;
  p.image[3] = 0x10;
  p.image[8] = 0xFF;
  p.image[9] = 0xFF;
  p.image[10] = 0xFF;
  p.image[11] = 0xFF;
  // RAM that the loader must clear.
  std::fill(m->ram.begin(), m->ram.end(), uint8_t{0xAA});
  std::string error;
  ASSERT_TRUE(tos::LoadProgram(*m, p, {}, "", error)) << error;

  EXPECT_EQ(Long(*m, 0x0), 0x8000u);
  EXPECT_EQ(Long(*m, 0x4), 0u);
  // A vector with no handler of its own points at a two-byte stub at 0xFC0400 + 2 * number, so the
  // stub's address identifies the vector: address 0x8 is vector 2, hence 0xFC0404.
  EXPECT_EQ(Long(*m, 0x8), 0xFC0404u);   // bus error
  EXPECT_EQ(Long(*m, 0x10), 0xFC0408u);  // illegal instruction
  EXPECT_EQ(Long(*m, 0x14), 0xFC040Au);  // division by zero
  EXPECT_EQ(Long(*m, 0x68), 0xFC000Cu);
  EXPECT_EQ(Long(*m, 0x70), 0xFC000Cu);
  // Traps 1, 13 and 14 (GEMDOS, BIOS, XBIOS) are vectors 33, 45 and 46, four bytes each, so they
  // sit at 0x84, 0xB4 and 0xB8.
  EXPECT_EQ(Long(*m, 0x84), 0xFC0000u);
  EXPECT_EQ(Long(*m, 0xB4), 0xFC0004u);
  EXPECT_EQ(Long(*m, 0xB8), 0xFC0008u);
  EXPECT_EQ(Long(*m, 0x118), 0xFC0040u);
  EXPECT_EQ(Long(*m, 0x120), 0xFC0400u + 2 * 0x48);
  EXPECT_EQ(Long(*m, 0x3FC), 0xFC0400u + 2 * 255);
  // The screen takes the top 32 KB of the 1 MB RAM, 0xF8000 to 0x100000, so the memory open to
  // programs runs from 0x10000 up to the screen base.
  EXPECT_EQ(Long(*m, 0x42E), 0x100000u);
  EXPECT_EQ(Long(*m, 0x432), 0x10000u);
  EXPECT_EQ(Long(*m, 0x436), 0xF8000u);
  EXPECT_EQ(Long(*m, 0x44E), 0xF8000u);
  EXPECT_EQ(Long(*m, 0x400), 0u);  // cleared
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(Long(*m, 0x2000 + 4 * i), 0xFC0010u) << i;
  EXPECT_EQ(Long(*m, 0x2020), 0xFC0014u);
  EXPECT_EQ(m->tos.kbdvbase, 0x2000u);

  // Basepage.
  EXPECT_EQ(Long(*m, 0x10000), 0x10000u);
  EXPECT_EQ(Long(*m, 0x10004), 0xF8000u);
  EXPECT_EQ(Long(*m, 0x10008), 0x10100u);
  // The whole image counts as text. The data segment is therefore empty and starts where the BSS
  // does, at 0x10100 + 0x40 = 0x10140.
  EXPECT_EQ(Long(*m, 0x1000C), 0x40u);
  EXPECT_EQ(Long(*m, 0x10010), 0x10140u);
  EXPECT_EQ(Long(*m, 0x10014), 0u);
  EXPECT_EQ(Long(*m, 0x10018), 0x10140u);
  EXPECT_EQ(Long(*m, 0x1001C), 0x20u);
  EXPECT_EQ(Long(*m, 0x10020), 0x10080u);
  EXPECT_EQ(Long(*m, 0x1002C), 0x100F0u);
  EXPECT_EQ(Long(*m, 0x10080), 0u);  // empty command line

  // Image, relocated longs, BSS and screen.
  EXPECT_EQ(Long(*m, 0x10100), 0x10110u);
  EXPECT_EQ(Long(*m, 0x10108), 0x000100FFu);  // wraps modulo 2^32
  // Offset 4 lies between the relocated longs at 0 and 8, so it must arrive unchanged.
  EXPECT_EQ(m->ram[0x10104], p.image[4]);
  EXPECT_EQ(m->ram[0x1013F], p.image[0x3F]);
  for (uint32_t a = 0x10140; a < 0x10160; ++a) ASSERT_EQ(m->ram[a], 0) << a;
  // The entry stack holds a return address and then the basepage, as a TOS program expects at
  // 0(sp) and 4(sp). An rts from the entry point lands on the ILLEGAL at 0xFC001C.
  EXPECT_EQ(Long(*m, 0xF7FF8), 0xFC001Cu);
  EXPECT_EQ(Long(*m, 0xF7FFC), 0x10000u);
  EXPECT_EQ(Long(*m, 0xF8000), 0u);

  // ROM stubs.
  EXPECT_EQ(st::Read32(*m, 0xFC0000), 0x4AFC4E73u);
  EXPECT_EQ(st::Read32(*m, 0xFC0008), 0x4AFC4E73u);
  EXPECT_EQ(st::Read16(*m, 0xFC000C), 0x4E73u);
  EXPECT_EQ(st::Read16(*m, 0xFC0010), 0x4E75u);
  EXPECT_EQ(st::Read16(*m, 0xFC0014), 0x4AFCu);
  EXPECT_EQ(st::Read16(*m, 0xFC001C), 0x4AFCu);
  // This is the handler behind vector 0x118. It runs as an interrupt, so it first pushes D0-D3 and
  // A0-A3 and returns with RTE, unlike the routine at 0xFC0080, which ends in RTS.
  EXPECT_EQ(st::Read32(*m, 0xFC0040), 0x48E7F0F0u);
  EXPECT_EQ(st::Read16(*m, 0xFC005E), 0x4E73u);
  EXPECT_EQ(st::Read32(*m, 0xFC0080), 0x2F082279u);
  EXPECT_EQ(st::Read16(*m, 0xFC008C), 0x4E75u);
  EXPECT_EQ(st::Read16(*m, 0xFC0400), 0x4AFCu);
  EXPECT_EQ(st::Read16(*m, 0xFC05FE), 0x4AFCu);
  EXPECT_EQ(st::Read16(*m, 0xFC0600), 0u);
  EXPECT_EQ(st::Read16(*m, 0xFC001E), 0u);

  // Chips.
  EXPECT_EQ(m->mfp.regs[st::kAer], 0x04);
  EXPECT_EQ(m->mfp.regs[st::kIerb], 0x40);
  EXPECT_EQ(m->mfp.regs[st::kImrb], 0x40);
  // The high four bits give the vector base 0x40. The keyboard ACIA is channel 6, bit 6 of the B
  // registers above, so its vector is 0x46, at address 0x118.
  EXPECT_EQ(m->mfp.regs[st::kVr], 0x48);
  EXPECT_EQ(m->acia.control, 0x96);
  EXPECT_EQ(m->shifter.screen_base_high, 0x0F);
  EXPECT_EQ(m->shifter.screen_base_mid, 0x80);
  EXPECT_EQ(m->shifter.video_base, 0xF8000u);
  EXPECT_EQ(m->shifter.palette[0], 0x0777);
  EXPECT_EQ(m->shifter.palette[1], 0);
  EXPECT_EQ(m->shifter.sync_mode, 2);

  // CPU: user mode at the text, both stacks in place, A4 at the BSS.
  EXPECT_EQ(st::CurrentMachine(), m.get());
  // The supervisor bit 0x2000 is clear and the interrupt mask is 3, so the level 4 VBL and the
  // level 6 MFP get through while the level 2 HBL is held off.
  EXPECT_EQ(st::GetReg(*m, m68k::kRegSR), 0x0300u);
  EXPECT_EQ(st::GetReg(*m, m68k::kRegPC), 0x10100u);
  EXPECT_EQ(st::GetReg(*m, m68k::kRegA7), 0xF7FF8u);
  EXPECT_EQ(st::GetReg(*m, m68k::kRegUSP), 0xF7FF8u);
  EXPECT_EQ(st::GetReg(*m, m68k::kRegISP), 0x8000u);
  EXPECT_EQ(st::GetReg(*m, m68k::kRegA0 + 4), 0x10140u);
}

TEST_F(Load, FilesAndSaveFolderMoveIn) {
  auto m = NewMachine();
  disk::DiskFiles files;
  files["LEVEL1.DAT"] = {1, 2, 3};
  std::string error;
  ASSERT_TRUE(tos::LoadProgram(*m, MakeProgram(4, {}, 0), std::move(files), "/tmp/user", error));
  // Checked before the lookup below, because operator[] would insert an empty entry for a missing
  // name.
  ASSERT_EQ(m->tos.files.count("LEVEL1.DAT"), 1u);
  EXPECT_EQ(m->tos.files["LEVEL1.DAT"].size(), 3u);
  EXPECT_EQ(m->tos.save_folder, "/tmp/user");
}

TEST_F(Load, SoundChipIsReset) {
  auto m = NewMachine();
  // Dirty values first, so the checks below see what the load resets and not what construction
  // left.
  m->ym.regs[0] = 0x12;
  m->ym.regs[7] = 0x00;
  m->ym.noise_lfsr = 0x1234;
  std::string error;
  ASSERT_TRUE(tos::LoadProgram(*m, MakeProgram(4, {}, 0), {}, "", error));
  EXPECT_EQ(m->ym.regs[0], 0);
  EXPECT_EQ(m->ym.regs[7], 0xFF);
  EXPECT_EQ(m->ym.noise_lfsr, 1u);
  EXPECT_EQ(m->ym.env_holding, 1u);
}

struct LoadCase {
  const char* what;
  uint32_t image;
  uint32_t bss;
  std::vector<uint32_t> relocations;
  const char* error;  // null: loads
};

TEST_F(Load, Limits) {
  // Image and BSS together must fit between the text start and the screen: 0xE7F00 bytes.
  const uint32_t room = 0xF8000 - 0x10100;
  // The edge cases guard against 32-bit wrap: 0x100 + 0xFFFFFFFF would come to 0xFF, and
  // 0xFFFFFFFE + 4 to 2, both seemingly in range. A relocated long needs four bytes, so 0x3C is
  // the last valid offset in a 0x40 byte image.
  const LoadCase cases[] = {
      {"image and BSS end exactly at the screen", 0x100, room - 0x100, {}, nullptr},
      {"one byte more", 0x100, room - 0xFF, {}, "program too large"},
      {"huge BSS does not wrap", 0x100, 0xFFFFFFFF, {}, "program too large"},
      {"relocation at image length - 4", 0x40, 0, {0x3C}, nullptr},
      {"relocation at image length - 3", 0x40, 0, {0x3D}, "bad relocation"},
      {"relocation far outside", 0x40, 0, {0xFFFFFFFE}, "bad relocation"},
      {"odd relocation inside", 0x40, 0, {0x11}, nullptr},
  };
  for (const LoadCase& c : cases) {
    auto m = NewMachine();
    std::string error = "untouched";
    bool ok = tos::LoadProgram(*m, MakeProgram(c.image, c.relocations, c.bss), {}, "", error);
    if (c.error) {
      EXPECT_FALSE(ok) << c.what;
      EXPECT_EQ(error, c.error) << c.what;
    } else {
      EXPECT_TRUE(ok) << c.what << ": " << error;
      EXPECT_EQ(error, "untouched") << c.what;
    }
  }
}

// Relocations are applied one by one and a failure undoes nothing, so a machine whose load failed
// may hold a partly placed program.
TEST_F(Load, EarlierRelocationsStayWhenALaterOneFails) {
  auto m = NewMachine();
  disk::LoadedProgram p = MakeProgram(0x10, {0, 0x20}, 0);
  uint32_t before =
      (uint32_t(p.image[0]) << 24) | (p.image[1] << 16) | (p.image[2] << 8) | p.image[3];
  std::string error;
  EXPECT_FALSE(tos::LoadProgram(*m, p, {}, "", error));
  EXPECT_EQ(error, "bad relocation");
  EXPECT_EQ(Long(*m, 0x10100), before + 0x10100);
}

// The size check comes before the ROM stubs are written and before the machine is made current, so
// a refused program leaves the earlier machine current.
TEST_F(Load, TooLargeLeavesTheCpuAlone) {
  auto first = NewMachine();
  std::string error;
  ASSERT_TRUE(tos::LoadProgram(*first, MakeProgram(4, {}, 0), {}, "", error));
  auto second = NewMachine();
  EXPECT_FALSE(tos::LoadProgram(*second, MakeProgram(4, {}, 0xF0000), {}, "", error));
  EXPECT_EQ(st::CurrentMachine(), first.get());
  EXPECT_EQ(second->rom[0], 0);
}

TEST(MachineCopy, CopiesEverythingAndHooksActOnTheCopy) {
  auto m = NewMachine();
  m->ram[0x5000] = 1;
  m->shifter.palette[3] = 0x0123;
  m->acia.queue.push_back(0x39);
  TestHooks handlers;
  const st::HookId id = handlers.Add([](st::Machine& target) { target.ram[0x6000] += 1; });
  // The table stores a number for the address, not the handler itself, so a copied machine finds
  // the same hook and the handler changes whichever machine it is passed.
  ASSERT_TRUE(m->hooks.Set(0x10200, id));
  m->game.owner = 7;
  m->game.bytes[100] = 0x5A;
  st::Machine copy = *m;
  copy.ram[0x5000] = 2;
  copy.acia.queue.clear();
  ASSERT_EQ(copy.hooks.Find(0x10200), id);
  ASSERT_TRUE(st::CallHook(copy, copy.hooks.Find(0x10200)));
  EXPECT_EQ(copy.game.owner, 7u);
  EXPECT_EQ(copy.game.bytes[100], 0x5A);
  EXPECT_EQ(st::CaptureCore(copy).game.bytes[100], 0x5A);
  EXPECT_EQ(m->ram[0x5000], 1);
  EXPECT_EQ(m->ram[0x6000], 0);
  EXPECT_EQ(copy.ram[0x6000], 1);
  EXPECT_EQ(copy.shifter.palette[3], 0x0123);
  EXPECT_EQ(m->acia.queue.size(), 1u);
  EXPECT_NE(copy.ram.data(), m->ram.data());
  EXPECT_EQ(reinterpret_cast<uintptr_t>(copy.ram.data()) % 32, 0u);
}

// The hook table: a hook taken out leaves the others where they answer,
// and two tables are equal when the same addresses have the same numbers,
// whatever order they went in.
TEST(HookTable, RemoveAndCompare) {
  st::HookTable a;
  ASSERT_TRUE(a.Set(0x1000, 1));
  ASSERT_TRUE(a.Set(0x2000, 2));
  ASSERT_TRUE(a.Set(0x3000, 3));
  st::HookTable b;
  ASSERT_TRUE(b.Set(0x3000, 3));
  ASSERT_TRUE(b.Set(0x1000, 1));
  EXPECT_FALSE(a == b);
  ASSERT_TRUE(b.Set(0x2000, 2));
  EXPECT_TRUE(a == b);
  a.Remove(0x1000);
  EXPECT_EQ(a.size(), 2u);
  // Find answers 0 for an address without a hook.
  EXPECT_EQ(a.Find(0x1000), 0);
  EXPECT_EQ(a.Find(0x2000), 2);
  EXPECT_EQ(a.Find(0x3000), 3);
  EXPECT_FALSE(a == b);
  // Removing an address that is not in the table changes nothing.
  a.Remove(0x4000);
  EXPECT_EQ(a.size(), 2u);
  ASSERT_TRUE(a.Set(0x2000, 5));
  // Both tables now hold just 0x2000 and 0x3000, with 5 against 2 at the first, so only the number
  // can make them differ.
  b.Remove(0x1000);
  EXPECT_FALSE(a == b) << "same addresses, another number";
}

// The state before any load: the frame has 320 * 200 = 64000 pixels, and kbdvbase stays 0 until a
// load sets it to 0x2000.
TEST(Construction, Defaults) {
  auto m = NewMachine();
  EXPECT_EQ(m->ram.size(), 0x100000u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(m->ram.data()) % 32, 0u);
  EXPECT_EQ(m->frame.size(), 64000u);
  EXPECT_EQ(m->cpu_speed, 1);
  EXPECT_EQ(m->shifter.sync_mode, 2);
  EXPECT_TRUE(m->acia.joy_events);
  EXPECT_TRUE(m->acia.mouse_on);
  EXPECT_EQ(m->acia.mouse_threshold[0], 1);
  EXPECT_EQ(m->acia.mouse_threshold[1], 1);
  EXPECT_EQ(m->ym.regs[7], 0xFF);
  EXPECT_EQ(m->tos.random_seed, 0x12345678u);
  EXPECT_EQ(m->tos.kbdvbase, 0u);
  EXPECT_FALSE(m->stopped);
}

}  // namespace
