// Low-resolution line conversion: palette widening, bit planes, addressing.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "st/shifter.h"

namespace {

struct Screen {
  std::vector<uint8_t> ram = std::vector<uint8_t>(0x100000, 0);
  std::array<uint16_t, 16> palette{};
  std::vector<uint32_t> row = std::vector<uint32_t>(320, 0xDEADBEEF);

  void Word(uint32_t at, uint16_t v) {
    ram[at & 0xFFFFF] = uint8_t(v >> 8);
    ram[(at + 1) & 0xFFFFF] = uint8_t(v);
  }
  // Plane words of one 16-pixel group.
  void Group(uint32_t at, uint16_t p0, uint16_t p1, uint16_t p2, uint16_t p3) {
    Word(at, p0);
    Word(at + 2, p1);
    Word(at + 4, p2);
    Word(at + 6, p3);
  }
  void Convert(uint32_t base, int line) {
    st::ConvertLine(ram.data(), base, palette.data(), line, row.data());
  }
};

TEST(Shifter, PaletteWords) {
  struct Case {
    uint16_t word;
    uint32_t argb;
  };
  const Case cases[] = {
      {0x0777, 0xFFFFFFFF},
      {0x0700, 0xFFFF0000},
      {0x0070, 0xFF00FF00},
      {0x0007, 0xFF0000FF},
      {0x0123, 0xFF24496D},
      {0x0000, 0xFF000000},
      {0x0456, 0xFF92B6DB},
      // Bits outside $0777 (the STE's fourth colour bit, unused bits) are ignored.
      {0xFFFF, 0xFFFFFFFF},
      {0x0888, 0xFF000000},
      {0x8888, 0xFF000000},
      {0xF8F8, 0xFF00FF00},
      {0x0F00, 0xFFFF0000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(st::PaletteWordToArgb(c.word), c.argb) << std::hex << c.word;
  // Each 3-bit level v becomes v * 36 + v / 2.
  const uint32_t levels[8] = {0, 36, 73, 109, 146, 182, 219, 255};
  for (uint16_t v = 0; v < 8; ++v) {
    EXPECT_EQ(st::PaletteWordToArgb(uint16_t(v << 8)), 0xFF000000u | levels[v] << 16);
    EXPECT_EQ(st::PaletteWordToArgb(uint16_t(v << 4)), 0xFF000000u | levels[v] << 8);
    EXPECT_EQ(st::PaletteWordToArgb(v), 0xFF000000u | levels[v]);
  }
}

TEST(Shifter, BitPlanesMakeTheColourIndex) {
  Screen s;
  for (int i = 0; i < 16; ++i) s.palette[size_t(i)] = uint16_t(i << 4 | (i & 7));
  const uint32_t base = 0x78000;
  // Group 0: pixel 0 has plane 0 only (colour 1); the rest colour 0.
  s.Group(base, 0x8000, 0, 0, 0);
  // Group 1: pixel j gets colour j: bit 15 - j of plane p is bit p of j.
  uint16_t planes[4] = {};
  for (int j = 0; j < 16; ++j)
    for (int p = 0; p < 4; ++p)
      if (j >> p & 1) planes[p] |= uint16_t(0x8000 >> j);
  s.Group(base + 8, planes[0], planes[1], planes[2], planes[3]);
  // Group 19 (the last): every plane set, colour 15 everywhere.
  s.Group(base + 19 * 8, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF);
  // The next line's first group must not leak into this line.
  s.Group(base + 160, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF);
  s.Convert(base, 0);

  auto colour = [&](int index) { return st::PaletteWordToArgb(s.palette[size_t(index)]); };
  EXPECT_EQ(s.row[0], colour(1));
  for (int j = 1; j < 16; ++j) EXPECT_EQ(s.row[size_t(j)], colour(0)) << j;
  for (int j = 0; j < 16; ++j) EXPECT_EQ(s.row[size_t(16 + j)], colour(j)) << j;
  for (int x = 32; x < 304; ++x) EXPECT_EQ(s.row[size_t(x)], colour(0)) << x;
  for (int x = 304; x < 320; ++x) EXPECT_EQ(s.row[size_t(x)], colour(15)) << x;
}

TEST(Shifter, LinesAndScreenBase) {
  Screen s;
  s.palette[0] = 0x0000;
  s.palette[1] = 0x0700;
  s.palette[2] = 0x0070;
  // Line c starts c * 160 bytes after the base.
  const uint32_t base = 0xF8000;
  s.Group(base + 199 * 160 + 8, 0, 0x8000, 0, 0);  // line 199, pixel 16: colour 2
  s.Convert(base, 199);
  EXPECT_EQ(s.row[16], 0xFF00FF00u);
  EXPECT_EQ(s.row[0], 0xFF000000u);
  EXPECT_EQ(s.row[17], 0xFF000000u);

  // A base of $FFF00: line 2 starts at $FFF00 + 320 = $100040, which wraps to $00040.
  Screen w;
  w.palette[1] = 0x0007;
  w.palette[3] = 0x0777;
  w.Group(0x00040, 0x8000, 0, 0, 0);
  w.Group(0x00040 + 152, 0x0001, 0x0001, 0, 0);  // last pixel of line 2
  w.Convert(0xFFF00, 2);
  EXPECT_EQ(w.row[0], 0xFF0000FFu);
  EXPECT_EQ(w.row[1], 0xFF000000u);
  EXPECT_EQ(w.row[319], 0xFFFFFFFFu);
  // Line 1 of that screen crosses the top of RAM: its first group is at
  // $FFFA0, its last at $FFFA0 + 152 = $100038 -> $00038.
  w.Group(0xFFFA0, 0x8000, 0, 0, 0);
  w.Group(0x00038, 0x0001, 0, 0, 0);
  w.Convert(0xFFF00, 1);
  EXPECT_EQ(w.row[0], 0xFF0000FFu);
  EXPECT_EQ(w.row[319], 0xFF0000FFu);
  EXPECT_EQ(w.row[318], 0xFF000000u);
}

TEST(Shifter, OddBaseWrapsEveryByte) {
  // Not reachable through the base registers (their low byte is always 0),
  // but no base may make the conversion read outside RAM: a group at $FFFFB
  // takes its plane words from $FFFFB, $FFFFD, $FFFFF/$00000 and $00001.
  Screen s;
  for (int i = 0; i < 16; ++i) s.palette[size_t(i)] = uint16_t(i);
  s.ram[0xFFFFB] = 0x80;  // plane 0, pixel 0
  s.ram[0x00000] = 0x01;  // plane 2 low byte, pixel 15
  s.ram[0x00001] = 0x80;  // plane 3, pixel 0
  s.Convert(0xFFFFB, 0);
  EXPECT_EQ(s.row[0], st::PaletteWordToArgb(9));
  EXPECT_EQ(s.row[15], st::PaletteWordToArgb(4));
  EXPECT_EQ(s.row[1], st::PaletteWordToArgb(0));
}

TEST(Shifter, PaletteIsTakenAsItIsNow) {
  Screen s;
  s.Group(0x10000, 0xFFFF, 0, 0, 0);
  s.palette[1] = 0x0700;
  s.Convert(0x10000, 0);
  EXPECT_EQ(s.row[5], 0xFFFF0000u);
  s.palette[1] = 0x0007;
  s.Convert(0x10000, 0);
  EXPECT_EQ(s.row[5], 0xFF0000FFu);
}

}  // namespace
