// ParseTosProgram and EncodeRelocationTable on hand-built program files.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "disk/tos_program.h"

namespace {

// Builds small program files byte by byte and checks how the TOS parser and the relocation encoder
// treat them. Program() turns a Header into a file whose body matches its lengths, and Offset()
// builds the relocation table that goes on the end. The parser tests cover rejected files, the
// split into image, bss size and relocations, and the step bytes of the table. The encoder tests
// send offset lists through the encoder and back through the parser, then give it lists that the
// format cannot hold.
struct Header {
  uint32_t text = 0, data = 0, bss = 0, symbols = 0;
  uint16_t absolute = 0;
};

// Header, then text bytes 0,1,2,..., data bytes $80,$81,..., symbol bytes $EE,
// then `tail` (the relocation table, or whatever a test puts there).
std::vector<uint8_t> Program(const Header& h, const std::vector<uint8_t>& tail = {}) {
  // The loops below write as many bytes as the header declares, so a file whose lengths lie is
  // made by editing or cutting the finished bytes. The bss length adds no bytes to the body.
  std::vector<uint8_t> b = {0x60, 0x1A};
  base::AppendBigEndian32(b, h.text);
  base::AppendBigEndian32(b, h.data);
  base::AppendBigEndian32(b, h.bss);
  base::AppendBigEndian32(b, h.symbols);
  base::AppendBigEndian32(b, 0xAAAAAAAA);  // reserved: not read
  base::AppendBigEndian32(b, 0x55555555);  // program flags: not read
  b.push_back(uint8_t(h.absolute >> 8));
  b.push_back(uint8_t(h.absolute));
  for (uint32_t i = 0; i < h.text; ++i) b.push_back(uint8_t(i));
  for (uint32_t i = 0; i < h.data; ++i) b.push_back(uint8_t(0x80 + i));
  for (uint32_t i = 0; i < h.symbols; ++i) b.push_back(0xEE);
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}

// Adds no end byte of its own: a caller that wants the table closed puts the 0 in `steps`.
std::vector<uint8_t> Offset(uint32_t first, std::vector<uint8_t> steps) {
  std::vector<uint8_t> b;
  base::AppendBigEndian32(b, first);
  b.insert(b.end(), steps.begin(), steps.end());
  return b;
}

TEST(ParseTosProgram, RejectsWhatIsNotAWholeProgram) {
  std::vector<uint8_t> bad_magic = Program({.text = 4});
  bad_magic[1] = 0x1B;
  std::vector<uint8_t> swapped_magic = Program({.text = 4});
  std::swap(swapped_magic[0], swapped_magic[1]);
  std::vector<uint8_t> short_header = Program({});
  // The header is 28 bytes, so this is one short although its magic is right.
  short_header.resize(27);
  // Text and data stay complete here; losing one of the three symbol bytes is enough for a
  // rejection.
  std::vector<uint8_t> short_symbols = Program({.text = 4, .data = 2, .symbols = 3});
  short_symbols.pop_back();
  std::vector<uint8_t> short_text = Program({.text = 4});
  short_text.pop_back();
  // Lengths whose 32-bit sum wraps around to a small number: text $80000000
  // + data $7FFFFFF0 + symbols $10 = 2^32, which a 32-bit sum takes for 0.
  std::vector<uint8_t> wrapping = Program({});
  wrapping[2] = 0x80;
  wrapping[6] = 0x7F, wrapping[7] = 0xFF, wrapping[8] = 0xFF, wrapping[9] = 0xF0;
  wrapping[17] = 0x10;
  wrapping.resize(wrapping.size() + 64, 0);
  std::vector<uint8_t> huge_text = Program({});
  // Adding the 28 header bytes in 32 bits would give 27, which is less than the file's length.
  huge_text[2] = huge_text[3] = huge_text[4] = huge_text[5] = 0xFF;

  struct Case {
    const char* what;
    std::vector<uint8_t> file;
    const char* message;
  };
  const Case cases[] = {
      {"empty file", {}, "not a TOS program"},
      {"27 header bytes", short_header, "not a TOS program"},
      {"wrong magic", bad_magic, "not a TOS program"},
      {"magic bytes swapped", swapped_magic, "not a TOS program"},
      {"text cut short", short_text, "truncated program"},
      {"symbol table cut short", short_symbols, "truncated program"},
      {"lengths summing to 2^32", wrapping, "truncated program"},
      {"text length $FFFFFFFF", huge_text, "truncated program"},
  };
  for (const Case& c : cases) {
    disk::LoadedProgram out;
    out.image = {1, 2, 3};
    // Old text shows that the message is replaced, not added to.
    std::string error = "previous";
    EXPECT_FALSE(disk::ParseTosProgram(c.file, out, error)) << c.what;
    EXPECT_EQ(error, c.message) << c.what;
  }
}

TEST(ParseTosProgram, ImageIsTextAndDataAndBssComesFromTheHeader) {
  disk::LoadedProgram out;
  // A leftover entry, which must be gone afterwards even though this file has no table.
  out.relocations = {99};
  std::string error;
  ASSERT_TRUE(disk::ParseTosProgram(Program({.text = 6, .data = 3, .bss = 0x12345, .symbols = 5}),
                                    out, error));
  EXPECT_EQ(out.image, (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 0x80, 0x81, 0x82}));
  EXPECT_EQ(out.bss_size, 0x12345u);
  EXPECT_TRUE(out.relocations.empty());
  EXPECT_TRUE(error.empty());
}

TEST(ParseTosProgram, RelocationTable) {
  struct Case {
    const char* what;
    Header header;
    std::vector<uint8_t> table;
    std::vector<uint32_t> expected;
  };
  // The image is 48 bytes, yet offsets such as 259 and 520 are expected below: the parser returns
  // them without comparing them to the image size.
  const Header h{.text = 40, .data = 8, .symbols = 4};
  const Case cases[] = {
      {"file ends after the symbols", h, {}, {}},
      {"file ends inside the first offset", h, {0, 0, 0}, {}},
      {"first offset 0 and steps after it", h, Offset(0, {4, 4, 0}), {}},
      {"absolute flag set",
       {.text = 40, .data = 8, .symbols = 4, .absolute = 1},
       Offset(2, {4, 0}),
       {}},
      {"absolute flag in the high byte only",
       {.text = 40, .data = 8, .absolute = 0x100},
       Offset(2, {4, 0}),
       {}},
      {"first offset only, end byte", h, Offset(6, {0}), {6}},
      {"first offset only, file ends", h, Offset(6, {}), {6}},
      {"steps of 2 to 255", h, Offset(2, {2, 255, 0}), {2, 4, 259}},
      {"runs of 1 only advance", h, Offset(10, {1, 1, 2, 1, 0}), {10, 10 + 508 + 2}},
      {"a run of 1 at the end adds nothing", h, Offset(10, {1, 1}), {10}},
      {"odd offsets and steps as they come", h, Offset(3, {5, 0}), {3, 8}},
      {"bytes after the end byte ignored", h, Offset(4, {4, 0, 8, 8}), {4, 8}},
      {"offset wraps at 32 bits", h, Offset(0xFFFFFFFE, {4, 0}), {0xFFFFFFFE, 2}},
  };
  for (const Case& c : cases) {
    disk::LoadedProgram out;
    out.relocations = {12345};
    std::string error;
    // A missing or cut-off table still counts as success, with the offsets read so far.
    ASSERT_TRUE(disk::ParseTosProgram(Program(c.header, c.table), out, error)) << c.what;
    EXPECT_EQ(out.relocations, c.expected) << c.what;
    EXPECT_EQ(out.image.size(), c.header.text + c.header.data) << c.what;
  }
}

TEST(EncodeRelocationTable, ParsesBackToTheSameOffsets) {
  // A step byte of 1 advances 254 without recording an offset, so larger steps are split: 764
  // becomes 1, 1, 1, 2. The last byte must be 2 to 255, which is why 255 stays whole and is not 1
  // then 1.
  const std::vector<std::vector<uint32_t>> lists = {
      {},
      {4},
      {2, 4, 6},
      {2, 257},          // step 255
      {2, 258},          // step 256: 1 then 2
      {2, 2 + 254 + 1},  // step 255 (never 1 as the last step)
      {2, 2 + 509},      // step 509: 1 then 255
      {2, 2 + 254 * 3 + 2},
      {100, 0x10000, 0x10002, 0x4CF9A},
  };
  for (const auto& offsets : lists) {
    std::vector<uint8_t> table;
    std::string error;
    ASSERT_TRUE(disk::EncodeRelocationTable(offsets, table, error)) << error;
    disk::LoadedProgram out;
    ASSERT_TRUE(disk::ParseTosProgram(Program({.text = 8}, table), out, error));
    EXPECT_EQ(out.relocations, offsets);
    // An empty list is just a first offset of 0, with no end byte after it.
    if (offsets.empty()) EXPECT_EQ(table, std::vector<uint8_t>(4, 0));
    else EXPECT_EQ(table.back(), 0);
  }
}

TEST(EncodeRelocationTable, RefusesWhatTheTableCannotSay) {
  // In order: a first offset of 0 means no relocations, a step of 0 would end the table, a step of
  // 1 would advance 254, a step backwards has no byte, and the last pair is again a step of 1, at
  // the top of the range.
  const std::vector<std::vector<uint32_t>> lists = {
      {0, 4}, {4, 4}, {4, 5}, {8, 4}, {0xFFFFFFFE, 0xFFFFFFFF},
  };
  for (const auto& offsets : lists) {
    std::vector<uint8_t> table;
    std::string error;
    // The failure text reads the second entry, so a list added here needs at least two.
    EXPECT_FALSE(disk::EncodeRelocationTable(offsets, table, error))
        << offsets[0] << "," << offsets[1];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
