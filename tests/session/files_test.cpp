/*
 * Checks the encoders for sound and pictures, the file writer and the instruction profile, against
 * results worked out by hand. The encoders are judged on the byte vectors they return, read back
 * with the little-endian helpers, so those tests touch no disk. The writer is tried in a temporary
 * folder, and the profile test feeds a table instruction by instruction before formatting it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "session/image_files.h"
#include "session/profile.h"
#include "tests/support/files.h"

namespace session {
namespace {

// The bytes promote to int, so the top one is cast first: shifting 0x80 or more left by 24 would
// not fit a signed int. Neither helper checks bounds, which is why the callers assert the size
// before reading.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

// Full scale is 32767 both ways, so -32768 is not expected even for -2. Half scale is 16383.5 and
// loses its fraction: 16383, or -16383 when negative.
TEST(PcmSample, ClampsAndTruncatesTowardZero) {
  const struct {
    float in;
    int16_t out;
  } cases[] = {{0.0f, 0},       {1.0f, 32767},  {1.5f, 32767},   {-1.0f, -32767},
               {-2.0f, -32767}, {0.5f, 16383},  {-0.5f, -16383}, {0.00001f, 0},
               {-0.00001f, 0},  {1e30f, 32767}, {-1e30f, -32767}};
  for (const auto& c : cases) EXPECT_EQ(PcmSample(c.in), c.out) << c.in;
  // NaN compares false with everything, so limits alone need not catch it.
  EXPECT_EQ(PcmSample(std::nanf("")), 0);
}

TEST(EncodeWav, HeaderOfASecondOfSound) {
  std::vector<float> samples(48000, 0.25f);
  samples[0] = -1.0f;
  samples[1] = 2.0f;
  std::vector<uint8_t> wav = EncodeWav(samples);
  // 48000 mono samples of 2 bytes make 96000 bytes of data after a 44-byte header. The RIFF size
  // leaves out its own first 8 bytes: 96036.
  ASSERT_EQ(wav.size(), 96044u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  EXPECT_EQ(Le32(wav, 4), 96036u);
  EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(Le32(wav, 16), 16u);
  EXPECT_EQ(Le16(wav, 20), 1);
  EXPECT_EQ(Le16(wav, 22), 1);
  EXPECT_EQ(Le32(wav, 24), 48000u);
  EXPECT_EQ(Le32(wav, 28), 96000u);
  EXPECT_EQ(Le16(wav, 32), 2);
  EXPECT_EQ(Le16(wav, 34), 16);
  EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
  EXPECT_EQ(Le32(wav, 40), 96000u);
  EXPECT_EQ(static_cast<int16_t>(Le16(wav, 44)), -32767);
  EXPECT_EQ(static_cast<int16_t>(Le16(wav, 46)), 32767);
  // 0.25 * 32767 is 8191.75, truncated.
  EXPECT_EQ(static_cast<int16_t>(Le16(wav, 48)), 8191);
}

TEST(EncodeWav, NoSamplesIsAHeaderOnly) {
  std::vector<uint8_t> wav = EncodeWav({});
  ASSERT_EQ(wav.size(), 44u);
  EXPECT_EQ(Le32(wav, 4), 36u);
  EXPECT_EQ(Le32(wav, 40), 0u);
}

TEST(EncodeBmp, BottomUpBgrRowsPaddedToFourBytes) {
  // 3 x 2 pixels: rows of 9 bytes padded to 12.
  const uint32_t pixels[6] = {0xFF102030, 0xFF405060, 0xFF708090,
                              0xFFA0B0C0, 0xFFD0E0F0, 0xFF010203};
  std::vector<uint8_t> bmp = EncodeBmp(pixels, 3, 2);
  ASSERT_EQ(bmp.size(), 54u + 24u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(Le32(bmp, 2), 78u);
  EXPECT_EQ(Le32(bmp, 10), 54u);
  EXPECT_EQ(Le32(bmp, 14), 40u);
  EXPECT_EQ(Le32(bmp, 18), 3u);
  // A positive height marks the rows as stored bottom-up.
  EXPECT_EQ(Le32(bmp, 22), 2u);
  EXPECT_EQ(Le16(bmp, 28), 24);
  // First stored row is the bottom row of the image.
  const std::vector<uint8_t> expected = {0xC0, 0xB0, 0xA0, 0xF0, 0xE0, 0xD0, 0x03, 0x02,
                                         0x01, 0,    0,    0,    0x30, 0x20, 0x10, 0x60,
                                         0x50, 0x40, 0x90, 0x80, 0x70, 0,    0,    0};
  EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 54, bmp.end()), expected);
}

TEST(SaveFile, WritesWholeFilesAndFailsCleanly) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "qv_session_savefile";
  // The folder's name is fixed, so leftovers of an interrupted run must go or they would upset the
  // entry count below.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::string path = (dir / "out.bin").string();
  ASSERT_TRUE(SaveFile(path, std::vector<uint8_t>{1, 2, 3}));
  ASSERT_TRUE(SaveFile(path, std::vector<uint8_t>{9, 8}));  // replaces it whole
  EXPECT_EQ(ReadFile(path), (std::vector<uint8_t>{9, 8}));
  // A missing parent folder is a failure; it is not created.
  EXPECT_FALSE(SaveFile((dir / "missing" / "x.bin").string(), std::vector<uint8_t>{1}));
  EXPECT_FALSE(SaveFile("", std::vector<uint8_t>{1}));
  // Nothing but the target is left in the folder.
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
  std::filesystem::remove_all(dir);
}

// A block is 16 bytes counted from 0x010100: 0x01010E falls in block 0, 0x010110 in block 1, and
// 0x0700FE in (0x0700FE - 0x010100) / 16 = 0x5FFF. Bit 2 of the mask picks the counter: 6, 4 and 7
// go to the second, 3 and 0 to the first.
TEST(Profile, CountsBlocksOfTheProgramBySplitMask) {
  ProfileTable table;
  const struct {
    uint32_t pc;
    int mask;
  } steps[] = {
      {0x010100, 3}, {0x01010E, 3}, {0x010110, 6},
      {0x010110, 4}, {0x010110, 0}, {0xFF010100, 3},  // the top byte is not part of the address
      {0x0100FE, 3},                                  // below the text start: not counted
      {0x070100, 3},                                  // 384 KB after it: not counted
      {0x0700FE, 7},                                  // last counted instruction
      {0xFC0010, 7},                                  // ROM
  };
  for (const auto& s : steps) CountInstruction(table, s.pc, s.mask);
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table.at(0).first, 3u);
  EXPECT_EQ(table.at(0).second, 0u);
  EXPECT_EQ(table.at(1).first, 1u);
  EXPECT_EQ(table.at(1).second, 2u);
  EXPECT_EQ(table.at(0x5FFF).second, 1u);
  // Each line starts with the block's byte offset in hex, not its index: block 0x5FFF prints as
  // 05FFF0.
  EXPECT_EQ(FormatProfile(table), "000000 3 0\n000010 1 2\n05FFF0 0 1\n");
}

}  // namespace
}  // namespace session
