// The replay file: records and hashes come back as written across block
// boundaries, the game's settings too (and a file of the format before
// them still reads), and a cut, damaged or foreign file is refused with its
// reason.
#include "session/replay_file.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <cstring>
#include <limits>
#include <string>
#include <utility>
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

// The game's settings come back as written, values bit for bit; a file of
// the format before them (no settings in its setup) reads with none; a
// settings list that is not one is refused.
TEST(ReplayFile, TheGamesSettingsTravelAndTheFormatBeforeThemReads) {
  using Settings = std::vector<std::pair<std::string, double>>;
  const Settings settings = {{"skel_50fps", 0}, {"skel_stick_speed", 7.25}, {"x_1", -1e-300}};
  session::ReplayHeader header = Header();
  header.setup.game_settings = settings;
  auto write = [&](const session::ReplayHeader& h) {
    session::ReplayWriter writer(h);
    for (int32_t i = 0; i < 120; ++i) {
      writer.Add(RecordOf(i));
      if (writer.HashDue()) writer.Hash(static_cast<uint64_t>(i));
    }
    return writer.Finish();
  };
  const std::vector<uint8_t> with = write(header);
  {
    session::ReplayReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(with, error)) << error;
    EXPECT_EQ(reader.Header().setup.game_settings, settings);
    EXPECT_EQ(reader.Header().start_state, (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(reader.Frames(), 120);
  }
  // Format 2: the same file without the settings' count.
  std::vector<uint8_t> old = write(Header());
  const size_t count_at = 20 + 2 + 12 + 8 + 2;
  ASSERT_EQ(old[count_at], 0);
  old.erase(old.begin() + static_cast<std::ptrdiff_t>(count_at),
            old.begin() + static_cast<std::ptrdiff_t>(count_at + 2));
  old[8] = 2;
  Reseal(old);
  {
    session::ReplayReader reader;
    std::string error;
    ASSERT_TRUE(reader.Open(old, error)) << error;
    EXPECT_TRUE(reader.Header().setup.game_settings.empty());
    EXPECT_EQ(reader.Header().saved_files, (disk::DiskFiles{{"SAVE.DAT", {7, 8}}}));
    EXPECT_EQ(reader.Frames(), 120);
  }
  // Refused: a name that is none, the same name twice, a value that is no
  // number, too many settings.
  const size_t first_name = count_at + 2 + 2;  // "skel_50fps"
  const size_t first_value = first_name + 10;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  std::vector<uint8_t> b = with;
  b[first_name] = '5';
  cases.push_back({"name starting with a digit", b});
  b = with;
  b[first_name + 4] = '\n';
  cases.push_back({"control character", b});
  b = with;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::memcpy(b.data() + first_value, &nan, sizeof nan);
  cases.push_back({"not a number", b});
  session::ReplayHeader twice = Header();
  twice.setup.game_settings = {{"a", 1}, {"a", 2}};
  cases.push_back({"twice", write(twice)});
  session::ReplayHeader many = Header();
  for (size_t i = 0; i <= session::kMaxReplaySettings; ++i)
    many.setup.game_settings.emplace_back("s" + std::to_string(i), 0);
  cases.push_back({"too many", write(many)});
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reseal(c.bytes);
    session::ReplayReader reader;
    std::string error;
    EXPECT_FALSE(reader.Open(c.bytes, error));
    EXPECT_EQ(error, "damaged (game settings)");
  }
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
  // The saved files after the 20-byte head, the name, hash, switches, speed,
  // the game settings' count (none here) and the start state: a count, then
  // SAVE.DAT's name and contents.
  const size_t files = 20 + 2 + 12 + 8 + 2 + 2 + 4 + 5;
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
