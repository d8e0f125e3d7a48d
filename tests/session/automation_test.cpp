// Pokes, watches and the RAM limits on a machine built here (no program runs).
#include <gtest/gtest.h>

#include "session/automation.h"
#include "st/machine.h"

namespace session {
namespace {

TEST(WordInRam, TheLastWordOfRamIsTheLimit) {
  const struct {
    uint32_t offset;
    bool inside;
  } cases[] = {{0, true},        {0x52FC2, true},   {0xEFEFE, true},     {0xEFEFF, false},
               {0xEFF00, false}, {0xFFFFFF, false}, {0xFFFFFFFF, false}, {0xFFFEFF00, false}};
  for (const auto& c : cases) EXPECT_EQ(WordInRam(c.offset), c.inside) << std::hex << c.offset;
}

TEST(ApplyPokes, WritesBigEndianWordsOfTheFrameOnly) {
  st::Machine m;
  std::vector<settings::Poke> pokes = {
      {0, 0x0, 0x4E71},      // the program's first instruction
      {1, 0x10, 0x1234},     // another frame
      {0, 0xEFEFE, 0xBEEF},  // the last word of RAM
      {0, 0xEFEFF, 0xDEAD},  // would reach past the end: refused
      {0, 0xFFFFFFFF, 0x5555}, {0, 0x20, 0x0001}, {0, 0x20, 0x0002},  // later pokes of a frame win
  };
  ApplyPokes(m, pokes, 0);
  EXPECT_EQ(m.ram[0x10100], 0x4E);
  EXPECT_EQ(m.ram[0x10101], 0x71);
  EXPECT_EQ(m.ram[0x10110], 0);
  EXPECT_EQ(m.ram[0xFFFFE], 0xBE);
  EXPECT_EQ(m.ram[0xFFFFF], 0xEF);
  EXPECT_EQ(m.ram[0x10120], 0x00);
  EXPECT_EQ(m.ram[0x10121], 0x02);
  EXPECT_EQ(m.ram[0x100FF], 0);  // nothing wrapped around below the text
  ApplyPokes(m, pokes, 1);
  EXPECT_EQ(m.ram[0x10110], 0x12);
  EXPECT_EQ(m.ram[0x10111], 0x34);
}

TEST(WatchValues, SignedWordsWithTheAddressAsGiven) {
  st::Machine m;
  m.ram[0x630C2] = 0x00;
  m.ram[0x630C3] = 0x01;
  m.ram[0x10100] = 0xFF;
  m.ram[0x10101] = 0xFE;
  m.ram[0xFFFFE] = 0x7F;
  m.ram[0xFFFFF] = 0xFF;
  EXPECT_EQ(WatchValues(m, {0x52FC2, 0x0, 0xEFEFE}), " 52FC2=1 0=-2 EFEFE=32767");
  EXPECT_EQ(WatchValues(m, {}), "");
  EXPECT_EQ(UsableWatches({0x52FC2, 0xEFF00, 0x10}), (std::vector<uint32_t>{0x52FC2, 0x10}));
}

}  // namespace
}  // namespace session
