// The test-program tool chain on programs built with it: elf2tos against what
// binutils reports for the same ELF file, its refusals, packprg and the
// packed-program fixture, and the fixture disk written by mkdisk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "disk/depacker.h"
#include "disk/disk_image.h"
#include "disk/tos_program.h"
#include "tests/support/run_process.h"
#include "tests/tools/elf_listing.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Runs a program and returns its exit status (-1 when it did not exit) and
// its standard output and error.
int RunCommand(const std::vector<std::string>& command, std::string& output) {
  const ProcessResult run = RunProcess(command);
  output = run.output;
  return run.exited ? run.exit_code : -1;
}

std::string TempPath(const std::string& name) {
  return std::string(QUORVEX_BINARY_DIR) + "/programs/test_" + name;
}

TEST(Elf2Tos, SampleProgramMatchesTheElfFile) {
  const std::vector<uint8_t> file = ReadBytes(QV_SAMPLE_PRG);
  const tools_test::ElfListing elf = tools_test::ReadListing(QV_SAMPLE_LISTING);
  ASSERT_TRUE(elf.section_size.count(".text") && elf.section_size.count(".data") &&
              elf.section_size.count(".bss"));
  ASSERT_GE(file.size(), 28u);

  // Header: magic, segment lengths as the ELF file has them, nothing else.
  EXPECT_EQ(file[0], 0x60);
  EXPECT_EQ(file[1], 0x1A);
  EXPECT_EQ(Be32(file, 2), elf.section_size.at(".text"));
  EXPECT_EQ(Be32(file, 6), elf.section_size.at(".data"));
  EXPECT_EQ(Be32(file, 10), elf.section_size.at(".bss"));
  EXPECT_EQ(Be32(file, 14), 0u);           // no symbols
  EXPECT_EQ(file[26] << 8 | file[27], 0);  // relocatable
  EXPECT_EQ(elf.section_addr.at(".data"), elf.section_size.at(".text"));
  EXPECT_GT(elf.section_size.at(".bss"), 0u);
  EXPECT_EQ(elf.section_size.at(".text") % 4, 0u);

  // The relocation table decodes to exactly the R_68K_32 relocations.
  disk::LoadedProgram program;
  std::string error;
  ASSERT_TRUE(disk::ParseTosProgram(file, program, error)) << error;
  EXPECT_EQ(program.relocations, elf.absolute32);
  EXPECT_EQ(program.bss_size, elf.section_size.at(".bss"));
  ASSERT_EQ(program.image.size(), elf.section_size.at(".text") + elf.section_size.at(".data"));

  // The pointer table in the data segment: five relocated longwords holding
  // the link-time (address 0) addresses of main and objects in text, data
  // and BSS.
  ASSERT_TRUE(elf.symbols.count("pointers") && elf.symbols.count("main") &&
              elf.symbols.count("results") && elf.symbols.count("operands"));
  const uint32_t table = elf.symbols.at("pointers");
  EXPECT_GE(table, elf.section_addr.at(".data"));
  const uint32_t expect_at[] = {elf.symbols.at("main"), elf.symbols.at("operands"),
                                elf.symbols.at("results")};
  EXPECT_EQ(Be32(program.image, table), expect_at[0]);
  EXPECT_EQ(Be32(program.image, table + 8), expect_at[1]);
  EXPECT_EQ(Be32(program.image, table + 16), expect_at[2]);
  EXPECT_GE(Be32(program.image, table + 16), elf.section_addr.at(".bss"));
  for (uint32_t k = 0; k < 5; ++k)
    EXPECT_TRUE(
        std::binary_search(program.relocations.begin(), program.relocations.end(), table + 4 * k))
        << "pointer " << k;
  // Every relocated longword points inside the program (text, data or BSS).
  const uint32_t end = uint32_t(program.image.size()) + program.bss_size;
  for (uint32_t o : program.relocations) EXPECT_LE(Be32(program.image, o), end) << o;
  // Relocations in text (start-up code, calls) and in data both exist.
  EXPECT_LT(program.relocations.front(), elf.section_size.at(".text"));
  EXPECT_GE(program.relocations.back(), elf.section_size.at(".text"));
}

TEST(Elf2Tos, Refusals) {
  std::string output;
  const std::string tool = QV_ELF2TOS;
  const std::string out = TempPath("refused.PRG");
  std::remove(out.c_str());

  EXPECT_NE(RunCommand({tool, QV_BAD16_ELF, out}, output), 0);
  EXPECT_NE(output.find("16-bit absolute relocation"), std::string::npos) << output;
  EXPECT_NE(RunCommand({tool, QV_BAD8_ELF, out}, output), 0);
  EXPECT_NE(output.find("8-bit absolute relocation"), std::string::npos) << output;

  // Not an ELF file, a truncated one, a missing one.
  const std::string not_elf = TempPath("not_elf.bin");
  WriteFile(not_elf, std::vector<uint8_t>(100, 0x41));
  EXPECT_NE(RunCommand({tool, not_elf, out}, output), 0);
  EXPECT_NE(output.find("not an ELF file"), std::string::npos) << output;

  const std::vector<uint8_t> sample_elf = ReadBytes(std::string(QV_BAD16_ELF));
  const std::string cut = TempPath("cut.elf");
  WriteFile(cut, std::vector<uint8_t>(sample_elf.begin(), sample_elf.begin() + 200));
  EXPECT_NE(RunCommand({tool, cut, out}, output), 0);
  EXPECT_NE(output.find("elf2tos: "), std::string::npos) << output;

  EXPECT_NE(RunCommand({tool, TempPath("missing.elf"), out}, output), 0);
  EXPECT_NE(output.find("cannot open"), std::string::npos) << output;

  // Nothing was written for any of them.
  EXPECT_FALSE(std::ifstream(out).good());
}

TEST(Check68000, RefusesCodeOnlyA68020Runs) {
  const std::string bad = TempPath("uses68020.elf");
  WriteFile(bad, ReadBytes(QV_USES68020_ELF));
  auto command = [&](const std::string& files, const std::string& remove) {
    return std::vector<std::string>{QV_CMAKE,
                                    std::string("-DOBJDUMP=") + QV_M68K_OBJDUMP,
                                    "-DFILES=" + files,
                                    "-DREMOVE=" + remove,
                                    "-P",
                                    QV_CHECK_SCRIPT};
  };
  std::string output;
  EXPECT_NE(RunCommand(command(bad, bad), output), 0);
  EXPECT_NE(output.find("uses instructions the 68000 does not have"), std::string::npos) << output;
  EXPECT_NE(output.find("mulul"), std::string::npos) << output;
  // The refused file is removed so that the build tries again.
  EXPECT_FALSE(std::ifstream(bad).good());
  // The sample program's objects (with its C code and the runtime) pass.
  const std::string keep = TempPath("keep.txt");
  WriteFile(keep, {1});
  EXPECT_EQ(RunCommand(command(QV_SAMPLE_OBJECTS, keep), output), 0) << output;
  EXPECT_TRUE(std::ifstream(keep).good());
}

TEST(PackedFixture, UnpacksToTheProgramItWasPackedFrom) {
  disk::LoadedProgram plain, unpacked;
  std::string error;
  ASSERT_TRUE(disk::ParseTosProgram(ReadBytes(QV_FIXTURE_PRG), plain, error)) << error;
  const std::vector<uint8_t> packed = ReadBytes(QV_PACKED_PRG);
  ASSERT_TRUE(disk::UnpackMainProgram(packed, unpacked, error)) << error;

  ASSERT_EQ(plain.image.size(), 315302u);
  EXPECT_TRUE(unpacked.image == plain.image);
  EXPECT_EQ(unpacked.relocations, plain.relocations);
  EXPECT_EQ(unpacked.bss_size, 4810u);
  EXPECT_LE(plain.bss_size, 4810u);
  // The fixture's table: 900 slots in data, plus the code's own.
  EXPECT_GT(unpacked.relocations.size(), 900u);
  bool long_step = false;
  for (size_t i = 1; i < plain.relocations.size(); ++i)
    long_step |= plain.relocations[i] - plain.relocations[i - 1] > 254;
  EXPECT_TRUE(long_step) << "no step needs the 254-byte advance";
  // It is compressed, and ordinary TOS parsing does not see the image.
  EXPECT_LT(packed.size(), 315302u / 4);
  disk::LoadedProgram as_plain;
  ASSERT_TRUE(disk::ParseTosProgram(packed, as_plain, error));
  EXPECT_NE(as_plain.image.size(), 315302u);
}

TEST(PackedFixture, DamagedCopiesFail) {
  const std::vector<uint8_t> packed = ReadBytes(QV_PACKED_PRG);
  ASSERT_GT(packed.size(), 1000u);
  const uint32_t text = Be32(packed, 2);

  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* message;
  };
  std::vector<uint8_t> cut(packed.begin(), packed.begin() + 28 + text / 2);
  std::vector<uint8_t> shorter_text = packed;  // stream ends half-way
  shorter_text[2] = uint8_t((text / 2) >> 24), shorter_text[3] = uint8_t((text / 2) >> 16);
  shorter_text[4] = uint8_t((text / 2) >> 8), shorter_text[5] = uint8_t(text / 2);
  std::vector<uint8_t> no_signature = packed;
  no_signature[28 + 1] ^= 0xFF;
  const Case cases[] = {
      {"file cut inside the text", cut, "truncated program"},
      {"the ordinary program under the main program's name", ReadBytes(QV_FIXTURE_PRG),
       "not the Quorvex program (depacker not found)"},
      {"signature damaged", no_signature, "not the Quorvex program (depacker not found)"},
  };
  for (const Case& c : cases) {
    disk::LoadedProgram out;
    std::string error;
    EXPECT_FALSE(disk::UnpackMainProgram(c.file, out, error)) << c.what;
    EXPECT_EQ(error, c.message) << c.what;
  }
  // Half the stream: either too short or cut in a literal run, never a success.
  disk::LoadedProgram out;
  std::string error;
  EXPECT_FALSE(disk::UnpackMainProgram(shorter_text, out, error));
  EXPECT_TRUE(error == "bad packed data (too short)" || error == "bad packed data") << error;
}

TEST(PackPrg, RefusesProgramsTheFormatCannotHold) {
  std::string output;
  const std::string out = TempPath("packed.PRG");
  std::remove(out.c_str());
  EXPECT_NE(RunCommand({QV_PACKPRG, QV_SAMPLE_PRG, out}, output), 0);
  EXPECT_NE(output.find("exactly 315302"), std::string::npos) << output;

  // Too much BSS for the unpacker's fixed 4810 bytes.
  std::vector<uint8_t> big_bss = ReadBytes(QV_FIXTURE_PRG);
  big_bss[10] = 0, big_bss[11] = 0, big_bss[12] = 0x12, big_bss[13] = 0xCB;  // 4811
  const std::string big = TempPath("big_bss.PRG");
  WriteFile(big, big_bss);
  EXPECT_NE(RunCommand({QV_PACKPRG, big, out}, output), 0);
  EXPECT_NE(output.find("4811 bytes of BSS"), std::string::npos) << output;

  const std::string junk = TempPath("junk.PRG");
  WriteFile(junk, {1, 2, 3});
  EXPECT_NE(RunCommand({QV_PACKPRG, junk, out}, output), 0);
  EXPECT_NE(output.find("not a TOS program"), std::string::npos) << output;
  EXPECT_FALSE(std::ifstream(out).good());
}

TEST(FixtureDisk, HoldsThePackedProgram) {
  std::string error;
  const std::vector<uint8_t> image = disk::ReadDiskImage(QV_FIXTURE_DISK, error);
  ASSERT_FALSE(image.empty()) << error;
  const disk::DiskFiles files = disk::ReadDiskFiles(image);
  ASSERT_TRUE(files.count("QVRX1MEG.PRG"));
  ASSERT_TRUE(files.count("VELKSPAR.PRG"));
  EXPECT_TRUE(files.at("QVRX1MEG.PRG") == ReadBytes(QV_PACKED_PRG));
  EXPECT_TRUE(files.at("VELKSPAR.PRG") == ReadBytes(QV_SAMPLE_PRG));
  disk::LoadedProgram out;
  EXPECT_TRUE(disk::UnpackMainProgram(files.at("QVRX1MEG.PRG"), out, error)) << error;
}

}  // namespace
