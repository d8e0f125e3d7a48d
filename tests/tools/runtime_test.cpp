// The 68000 runtime on the emulated machine: the start-up code, the
// multiply and divide helpers (checked against the host's arithmetic on the
// operands the program used), and the packed fixture unpacked, placed and run.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "disk/depacker.h"
#include "disk/tos_program.h"
#include "st/frame.h"
#include "st/machine.h"
#include "tests/tools/elf_listing.h"
#include "tos/load_program.h"

namespace {

constexpr uint32_t kLoad = 0x10100;

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return {std::istreambuf_iterator<char>(in), {}};
}

uint32_t Ram32(const st::Machine& m, uint32_t at) {
  return uint32_t(m.ram[at]) << 24 | uint32_t(m.ram[at + 1]) << 16 | uint32_t(m.ram[at + 2]) << 8 |
         m.ram[at + 3];
}

// Places `program` in a new machine and runs it until it ends (at most
// `frames` frames); returns the machine.
std::unique_ptr<st::Machine> RunToEnd(const disk::LoadedProgram& program, int frames) {
  auto m = std::make_unique<st::Machine>();
  std::string error;
  EXPECT_TRUE(tos::LoadProgram(*m, program, {}, "", error)) << error;
  for (int i = 0; i < frames && st::RunFrame(*m); ++i) {
  }
  EXPECT_TRUE(m->stopped) << "the program did not end";
  return m;
}

TEST(Runtime, MultiplyAndDivideHelpers) {
  disk::LoadedProgram program;
  std::string error;
  ASSERT_TRUE(disk::ParseTosProgram(ReadFile(QV_SAMPLE_PRG), program, error)) << error;
  const tools_test::ElfListing elf = tools_test::ReadListing(QV_SAMPLE_LISTING);
  ASSERT_TRUE(elf.symbols.count("operands") && elf.symbols.count("results") &&
              elf.symbols.count("_BasePage"));
  const auto m = RunToEnd(program, 5);

  // The start-up code kept the basepage address TOS passed at 4(SP).
  EXPECT_EQ(Ram32(*m, kLoad + elf.symbols.at("_BasePage")), 0x10000u);

  const uint32_t operands = kLoad + elf.symbols.at("operands");
  const uint32_t results = kLoad + elf.symbols.at("results");
  for (uint32_t i = 0; i < 12; ++i) {
    const uint32_t a = Ram32(*m, operands + i * 8), b = Ram32(*m, operands + i * 8 + 4);
    const uint32_t r = results + i * 20;
    SCOPED_TRACE(testing::Message() << std::hex << "a=$" << a << " b=$" << b);
    EXPECT_EQ(Ram32(*m, r), uint32_t(a * b));
    EXPECT_EQ(Ram32(*m, r + 4), a / b);
    EXPECT_EQ(Ram32(*m, r + 8), a % b);
    EXPECT_EQ(Ram32(*m, r + 12), uint32_t(int32_t(a) / int32_t(b)));
    EXPECT_EQ(Ram32(*m, r + 16), uint32_t(int32_t(a) % int32_t(b)));
  }
}

TEST(Runtime, PackedFixtureRunsWithEveryPointerRelocated) {
  disk::LoadedProgram program;
  std::string error;
  ASSERT_TRUE(disk::UnpackMainProgram(ReadFile(QV_PACKED_PRG), program, error)) << error;
  const tools_test::ElfListing elf = tools_test::ReadListing(QV_FIXTURE_LISTING);
  ASSERT_TRUE(elf.symbols.count("fixture_good") && elf.symbols.count("fixture_table"));
  // fixture_good lies in the BSS, which follows the 315,302-byte image.
  EXPECT_GE(elf.symbols.at("fixture_good"), 315302u);
  const auto m = RunToEnd(program, 20);
  const uint32_t good = kLoad + elf.symbols.at("fixture_good");
  EXPECT_EQ(uint32_t(m->ram[good] << 8 | m->ram[good + 1]), 900u);
  // The first slot holds its own relocated address.
  const uint32_t table = kLoad + elf.symbols.at("fixture_table");
  EXPECT_EQ(Ram32(*m, table), table);
}

}  // namespace
