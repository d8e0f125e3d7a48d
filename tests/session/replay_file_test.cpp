// The replay file: records and hashes come back as written across block
// boundaries, and a cut, damaged or foreign file is refused with its reason.
#include "session/replay_file.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <string>
#include <vector>

namespace {

patch::InputRecord RecordOf(int32_t i) {
  patch::InputRecord r;
  r.now_ms = 1000u + static_cast<uint64_t>(i) * 20u;
  if (i % 3 == 0) r.Key(static_cast<uint8_t>(0x10 + i % 40), i % 2 == 0);
  if (i % 7 == 0) r.Joystick(1, static_cast<uint8_t>(i & 0x8F));
  if (i % 11 == 0)
    r.events.push_back(patch::GameEvent{patch::GameEvent::Type::kKeyDown, patch::Key::kLetter, 'q',
                                        true, false, -1, 0x10});
  r.mouse_dx = i % 5 - 2;
  r.aim = patch::Aim{i % 4 == 0, 0.5f, -0.25f};
  return r;
}

session::ReplayHeader Header() {
  session::ReplayHeader h;
  h.identity = st::StateIdentity{"QVRX1MEG.PRG", 0x1234567890ABCDEFull};
  h.setup = session::ReplaySetup{true, false, true, 16};
  h.start_state = {1, 2, 3, 4, 5};
  h.saved_files = {{"SAVE.DAT", {7, 8}}};
  return h;
}

// A replay of `frames` frames whose hash after frame i is i * 977.
std::vector<uint8_t> Written(int32_t frames) {
  session::ReplayWriter writer(Header());
  for (int32_t i = 0; i < frames; ++i) {
    writer.Add(RecordOf(i));
    if (writer.HashDue()) writer.Hash(static_cast<uint64_t>(i) * 977u);
  }
  return writer.Finish();
}

void Reseal(std::vector<uint8_t>& bytes) {
  const uint64_t hash = XXH64(bytes.data() + 20, bytes.size() - 20, 0);
  for (int i = 0; i < 8; ++i) bytes[12 + i] = static_cast<uint8_t>(hash >> (8 * i));
}

TEST(ReplayFile, RecordsAndHashesComeBackAcrossBlocks) {
  const int32_t frames = session::kReplayBlockFrames * 2 + 123;
  session::ReplayReader reader;
  std::string error;
  ASSERT_TRUE(reader.Open(Written(frames), error)) << error;
  EXPECT_EQ(reader.Frames(), frames);
  EXPECT_EQ(reader.Header().identity.program, "QVRX1MEG.PRG");
  EXPECT_EQ(reader.Header().identity.program_hash, 0x1234567890ABCDEFull);
  EXPECT_TRUE(reader.Header().setup.keep_flashes);
  EXPECT_FALSE(reader.Header().setup.entry_lane);
  EXPECT_TRUE(reader.Header().setup.analog_aim);
  EXPECT_EQ(reader.Header().setup.cpu_multiplier, 16);
  EXPECT_EQ(reader.Header().start_state, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(reader.Header().saved_files, (disk::DiskFiles{{"SAVE.DAT", {7, 8}}}));
  int hashes = 0;
  for (int32_t i = 0; i < frames; ++i) {
    patch::InputRecord record;
    bool has_hash = false;
    uint64_t hash = 0;
    ASSERT_TRUE(reader.Next(record, has_hash, hash)) << i;
    EXPECT_EQ(record, RecordOf(i)) << i;
    EXPECT_EQ(has_hash, (i + 1) % session::kReplayHashEvery == 0) << i;
    if (has_hash) {
      EXPECT_EQ(hash, static_cast<uint64_t>(i) * 977u);
      ++hashes;
    }
  }
  EXPECT_EQ(hashes, frames / session::kReplayHashEvery);
  patch::InputRecord past;
  bool has_hash = false;
  uint64_t hash = 0;
  EXPECT_FALSE(reader.Next(past, has_hash, hash));
}

TEST(ReplayFile, AnEmptyReplayIsWhole) {
  session::ReplayReader reader;
  std::string error;
  ASSERT_TRUE(reader.Open(Written(0), error)) << error;
  EXPECT_EQ(reader.Frames(), 0);
}

TEST(ReplayFile, RefusedWithItsReason) {
  const std::vector<uint8_t> good = Written(620);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}, "cut short (no header)"});
  std::vector<uint8_t> b = good;
  b[0] = 'X';
  cases.push_back({"magic", b, "not a replay"});
  b = good;
  b[8] = 9;
  cases.push_back({"version", b, "made by another version (format 9)"});
  b = good;
  b[b.size() / 2] ^= 0x40;
  cases.push_back({"flipped byte", b, "damaged or cut short (checksum)"});
  b = good;
  b.resize(b.size() - 3);
  cases.push_back({"cut", b, "damaged or cut short (checksum)"});
  b = good;
  b.resize(b.size() - 3);
  Reseal(b);
  cases.push_back({"cut, resealed", b, "damaged (end)"});
  b = good;
  b[b.size() - 4] = 7;
  Reseal(b);
  cases.push_back({"frame count", b, "damaged (frame count)"});
  b = good;
  b.resize(b.size() - 8);  // no end marker and no count
  Reseal(b);
  cases.push_back({"no end", b, "cut short (no end)"});
  // The saved files after the 20-byte head, the name, hash, switches, speed
  // and the start state: a count, then SAVE.DAT's name and contents.
  const size_t files = 20 + 2 + 12 + 8 + 2 + 4 + 5;
  b = good;
  b[files + 2 + 2 + 4] = '/';  // SAVE/DAT: no plain name
  Reseal(b);
  cases.push_back({"saved file's name", b, "damaged (saved files)"});
  b = good;
  b[files + 2 + 2 + 8 + 3] = 0x7F;  // its size past the end
  Reseal(b);
  cases.push_back({"saved file's size", b, "cut short (saved files)"});
  b = good;
  // The first block's compressed size (after the saved files) made larger
  // than the file.
  const size_t block = files + 2 + 2 + 8 + 4 + 2;
  b[block + 8 + 3] = 0x7F;
  Reseal(b);
  cases.push_back({"block past the end", b, "cut short (block)"});
  b = good;
  b[block + 4] ^= 1;  // the decompressed size
  Reseal(b);
  cases.push_back({"block size", b, "damaged (block does not unpack)"});
  b = good;
  b[20 + 2 + 12 + 8] = 0x80;  // switches
  Reseal(b);
  cases.push_back({"setup", b, "damaged (setup)"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session::ReplayReader reader;
    std::string error;
    EXPECT_FALSE(reader.Open(c.bytes, error));
    EXPECT_EQ(error, c.reason);
  }
}

}  // namespace
