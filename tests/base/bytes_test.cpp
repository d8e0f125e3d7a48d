// The byte-order helpers and whole-file reading shared by the file formats
// and the tools.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/file_read.h"
#include "tests/support/files.h"

namespace {

// Checks the bounded span reads against a table, the raw-pointer reads and writes against fixed
// byte patterns, and the file reader against real files in a temporary folder. The reads take
// slices of this one array, whose six bytes all differ, so a wrong offset or byte order gives a
// different number. The file test compares both reading calls on the same paths: one reports a
// status with its bytes, the other a result that tests false on failure.
const std::vector<uint8_t> kBytes = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};

struct ReadCase {
  const char* name;
  // May be less than the six bytes that exist, so only the span's own size can stop a read: at
  // size 3 a 32-bit read gives 0 although a fourth byte lies in memory.
  size_t size;  // of kBytes seen
  // Reaches up to SIZE_MAX - 1, where at + 2 wraps round to 0, so a bounds check written as a sum
  // would wrongly accept it.
  size_t at;
  uint16_t big16, little16;
  // 0 when fewer than four bytes remain, even if a 16-bit read still fits: offset 3 of 6 gives
  // 0x789A but no 32-bit value.
  uint32_t big32, little32;
};

// A number not wholly inside the buffer reads as 0, however far off it is.
const ReadCase kReadCases[] = {
    {"start", 6, 0, 0x1234, 0x3412, 0x12345678, 0x78563412},
    {"odd_offset", 6, 1, 0x3456, 0x5634, 0x3456789A, 0x9A785634},
    {"last_long", 6, 2, 0x5678, 0x7856, 0x56789ABC, 0xBC9A7856},
    {"long_one_short", 6, 3, 0x789A, 0x9A78, 0, 0},
    {"last_word", 6, 4, 0x9ABC, 0xBC9A, 0, 0},
    {"word_one_short", 6, 5, 0, 0, 0, 0},
    {"at_end", 6, 6, 0, 0, 0, 0},
    {"past_end", 6, 7, 0, 0, 0, 0},
    {"offset_near_size_max", 6, SIZE_MAX - 1, 0, 0, 0, 0},
    {"short_buffer", 3, 0, 0x1234, 0x3412, 0, 0},
    {"one_byte", 1, 0, 0, 0, 0, 0},
    {"empty", 0, 0, 0, 0, 0, 0},
};

TEST(Bytes, SpanReadsAreBoundedTable) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    const std::span<const uint8_t> bytes(kBytes.data(), c.size);
    EXPECT_EQ(base::BigEndian16(bytes, c.at), c.big16);
    EXPECT_EQ(base::LittleEndian16(bytes, c.at), c.little16);
    EXPECT_EQ(base::BigEndian32(bytes, c.at), c.big32);
    EXPECT_EQ(base::LittleEndian32(bytes, c.at), c.little32);
    // The unchecked forms agree wherever the number is inside.
    if (c.at <= c.size && c.size - c.at >= 2) {
      EXPECT_EQ(base::BigEndian16(kBytes.data() + c.at), c.big16);
      EXPECT_EQ(base::LittleEndian16(kBytes.data() + c.at), c.little16);
    }
    // The first comparison must come before the subtraction, which is unsigned: 6 - 7 would wrap
    // to a huge count and let the unchecked reads run past the array.
    if (c.at <= c.size && c.size - c.at >= 4) {
      EXPECT_EQ(base::BigEndian32(kBytes.data() + c.at), c.big32);
      EXPECT_EQ(base::LittleEndian32(kBytes.data() + c.at), c.little32);
    }
  }
}

TEST(Bytes, WritesAreTheReadsInverse) {
  // The 32-bit writes start at index 1, so the 0xEE on either side shows any byte written outside
  // the four.
  uint8_t buffer[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  base::PutBigEndian32(buffer + 1, 0xA1B2C3D4);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 6),
            (std::vector<uint8_t>{0xEE, 0xA1, 0xB2, 0xC3, 0xD4, 0xEE}));
  base::PutLittleEndian32(buffer + 1, 0xA1B2C3D4);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 6),
            (std::vector<uint8_t>{0xEE, 0xD4, 0xC3, 0xB2, 0xA1, 0xEE}));
  // These two writes cover indexes 0 to 1 and 4 to 5, so C3 B2 from the previous write must
  // survive in the middle.
  base::PutBigEndian16(buffer, 0x10FE);
  base::PutLittleEndian16(buffer + 4, 0x10FE);
  EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 6),
            (std::vector<uint8_t>{0x10, 0xFE, 0xC3, 0xB2, 0xFE, 0x10}));
  // Only the low bits of a 16-bit value are stored.
  base::PutBigEndian16(buffer, 0x12345);
  EXPECT_EQ(base::BigEndian16(buffer), 0x2345);

  // Starts with one byte, so the appends must keep what is there and work from an odd position.
  std::vector<uint8_t> out = {0x01};
  base::AppendBigEndian16(out, 0xABCD);
  base::AppendBigEndian32(out, 0x01020304);
  base::AppendLittleEndian32(out, 0x01020304);
  EXPECT_EQ(out, (std::vector<uint8_t>{0x01, 0xAB, 0xCD, 1, 2, 3, 4, 4, 3, 2, 1}));
}

TEST(FileRead, WholeFilesAndFailures) {
  TempFolder folder;
  const std::string data = folder / "data.bin";
  std::string bytes(200000, '\0');  // several of the reader's pieces
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  WriteTextFile(data, bytes);
  WriteTextFile(folder / "empty", "");

  base::FileBytes whole = base::ReadFileBytes(data);
  EXPECT_EQ(whole.status, base::FileBytes::kRead);
  EXPECT_EQ(std::string(whole.bytes.begin(), whole.bytes.end()), bytes);
  EXPECT_EQ(base::ReadWholeFile(data), std::vector<uint8_t>(bytes.begin(), bytes.end()));

  // Exactly the limit is read; one byte over it is refused, with nothing kept.
  EXPECT_TRUE(base::ReadFileBytes(data, bytes.size()).ok());
  base::FileBytes over = base::ReadFileBytes(data, bytes.size() - 1);
  EXPECT_EQ(over.status, base::FileBytes::kTooLarge);
  EXPECT_TRUE(over.bytes.empty());
  EXPECT_FALSE(base::ReadWholeFile(data, 10));

  base::FileBytes empty = base::ReadFileBytes(folder / "empty");
  EXPECT_TRUE(empty.ok());
  EXPECT_TRUE(empty.bytes.empty());
  EXPECT_EQ(base::ReadWholeFile(folder / "empty"), std::vector<uint8_t>{});

  base::FileBytes missing = base::ReadFileBytes(folder / "missing");
  EXPECT_EQ(missing.status, base::FileBytes::kCannotOpen);
  EXPECT_EQ(missing.error_number, ENOENT);
  EXPECT_FALSE(missing.reason.empty());
  EXPECT_FALSE(base::ReadWholeFile(folder / "missing"));

  // Nothing but a regular file, or a link to one, is read: a FIFO without a
  // writer would hold the open for ever, a device can be endless. Each is
  // refused at once.
  ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0644), 0);
  std::filesystem::create_symlink(folder / "fifo", folder / "to-fifo");
  std::filesystem::create_symlink(data, folder / "to-data");
  for (const std::string& other :
       {folder.path.string(), folder / "fifo", folder / "to-fifo", std::string("/dev/zero")}) {
    SCOPED_TRACE(other);
    base::FileBytes refused = base::ReadFileBytes(other);
    EXPECT_EQ(refused.status, base::FileBytes::kNotRegular);
    EXPECT_EQ(refused.reason, "not a regular file");
    EXPECT_TRUE(refused.bytes.empty());
    EXPECT_FALSE(base::ReadWholeFile(other));
  }
  EXPECT_EQ(base::ReadWholeFile(folder / "to-data"),
            std::vector<uint8_t>(bytes.begin(), bytes.end()));

  if (geteuid() != 0) {  // the superuser reads it all the same
    ASSERT_EQ(chmod(data.c_str(), 0), 0);
    EXPECT_EQ(base::ReadFileBytes(data).status, base::FileBytes::kCannotOpen);
  }
}

}  // namespace
