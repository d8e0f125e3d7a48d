// The frame image of a running machine: every display line converted from
// screen memory with the palette, whatever the resolution register says.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "disk/tos_program.h"
#include "st/bus.h"
#include "st/frame.h"
#include "st/machine.h"
#include "st/shifter.h"
#include "tests/support/files.h"
#include "tos/load_program.h"

namespace {

std::unique_ptr<st::Machine> BootIdle() {
  const std::vector<uint8_t> file = ReadFile(QV_IDLE_PRG);
  disk::LoadedProgram program;
  std::string error;
  EXPECT_TRUE(disk::ParseTosProgram(file, program, error)) << error;
  auto m = std::make_unique<st::Machine>();
  EXPECT_TRUE(tos::LoadProgram(*m, program, {}, "", error)) << error;
  return m;
}

// Screen at $F8000 (the start-up base): each line a different plane pattern,
// so every colour index appears and lines differ; palette through the bus.
void Paint(st::Machine& m) {
  for (uint32_t i = 0; i < 32000; i += 2)
    st::PokeWord(m, 0xF8000 + i, uint16_t(i * 40503u >> 3 ^ i / 160 * 0x1111));
  for (uint32_t c = 0; c < 16; ++c)
    st::Write16(m, 0xFF8240 + 2 * c, uint16_t(c * 0x0123 + (c << 12)));
}

TEST(FrameImage, EveryLineMatchesTheConversionOfScreenMemory) {
  auto m = BootIdle();
  Paint(*m);
  ASSERT_TRUE(st::RunFrame(*m));
  ASSERT_TRUE(st::RunFrame(*m));
  uint16_t palette[16];
  for (int c = 0; c < 16; ++c) palette[c] = m->shifter.palette[size_t(c)];
  EXPECT_EQ(palette[1], 0x0123);  // written with bit 12 set, kept AND $0777
  std::vector<uint32_t> row(320);
  for (int line = 0; line < 200; ++line) {
    st::ConvertLine(m->ram.data(), 0xF8000, palette, line, row.data());
    ASSERT_TRUE(std::equal(row.begin(), row.end(), m->frame.begin() + line * 320)) << line;
  }
}

TEST(FrameImage, ResolutionRegisterChangesNothing) {
  auto reference = BootIdle();
  Paint(*reference);
  ASSERT_TRUE(st::RunFrame(*reference));
  ASSERT_TRUE(st::RunFrame(*reference));
  for (uint8_t resolution : {1, 2}) {
    auto m = BootIdle();
    Paint(*m);
    st::Write8(*m, 0xFF8260, resolution);
    EXPECT_EQ(m->shifter.resolution, resolution);
    ASSERT_TRUE(st::RunFrame(*m));
    ASSERT_TRUE(st::RunFrame(*m));
    EXPECT_TRUE(m->frame == reference->frame) << "resolution " << int(resolution);
  }
}

}  // namespace
