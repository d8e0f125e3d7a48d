// Replays: a session's input, frame by frame, in a file of our own format
// beside the save state's, so a run can be played back exactly (the machine
// is deterministic: the same start and the same input records give the same
// RAM, bit for bit).
//
// File layout (every number little-endian, nothing written as a raw struct):
//
//   offset 0   8 bytes  magic "QVREPLY" followed by $1A
//   offset 8   u32      format version (kReplayFormatVersion)
//   offset 12  u64      XXH64 (seed 0) of every byte from offset 20 to the end
//   offset 20  the header:
//                u16 length + bytes  the program's name
//                u64                 XXH64 of the program file as on the disk
//                u8                  switches: bit 0 flashes kept, bit 1 entry
//                                    lane, bit 2 analog aim
//                u8                  CPU speed during play (1 .. 64)
//                u16 count, then per setting (format 3 on; format 2 has
//                                    none): u16 length + bytes its name,
//                                    u64 its value (an IEEE double's
//                                    bits): the game's own settings that
//                                    shape what the machine gets
//                                    (GameAdapter::ReplaySettings)
//                u32 n, n bytes      the start: a whole save state
//                                    (session/save_states.h); n = 0: the
//                                    program's start
//                u16 count, then per file: u16 length + bytes its name,
//                                    u32 n, n bytes its contents: the
//                                    game's saved files laid over the disk
//                                    (tos/saved_files.h) when it started
//   then blocks, each a zstd frame of up to kReplayBlockFrames frames:
//                u32 frames in the block (0 ends the blocks)
//                u32 decompressed size, u32 compressed size, the zstd frame
//              decompressed, per frame:
//                u16 length + bytes  the frame's input record (patch::Encode)
//                after every kReplayHashEvery-th frame of the replay (counted
//                from its start): u64 MachineHash of the machine after it ran
//   after the last block: u32 0, u32 the replay's frame count
//
// A writer keeps only the block being filled uncompressed; a reader
// decompresses one block at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "disk/disk_image.h"
#include "patch/input_record.h"
#include "st/state_file.h"

namespace st {
class Machine;
}

namespace session {

inline constexpr uint32_t kReplayFormatVersion = 3;
// The oldest format still read: format 2 carries no game settings.
inline constexpr uint32_t kReplayOldestVersion = 2;
// At most this many game settings, with names at most this long.
inline constexpr size_t kMaxReplaySettings = 32;
inline constexpr size_t kMaxReplaySettingName = 64;
inline constexpr int32_t kReplayHashEvery = 50;
inline constexpr int32_t kReplayBlockFrames = 500;
// A replay file larger than this is refused before it is read.
inline constexpr size_t kMaxReplayFile = 256u << 20;

// XXH64 of the machine's RAM and its CPU registers.
uint64_t MachineHash(const st::Machine& m);

// How the machine was set up: what changes the run besides the input.
struct ReplaySetup {
  bool keep_flashes = false;
  bool entry_lane = false;
  bool analog_aim = false;
  int32_t cpu_multiplier = 8;
  // The game's own settings that shape what the machine gets.
  std::vector<std::pair<std::string, double>> game_settings;
};

struct ReplayHeader {
  st::StateIdentity identity;
  ReplaySetup setup;
  std::vector<uint8_t> start_state;  // empty: from the program's start
  // The saved files the game found over the disk when the recording
  // started; a playback lays these instead of the user folder's.
  disk::DiskFiles saved_files;
};

class ReplayWriter {
 public:
  explicit ReplayWriter(ReplayHeader header);
  ~ReplayWriter();
  // One frame's record; then, when the frame was the replay's
  // kReplayHashEvery-th, HashDue is true and Hash takes the machine's hash
  // after the frame ran.
  void Add(const patch::InputRecord& record);
  bool HashDue() const { return frames_ > 0 && frames_ % kReplayHashEvery == 0 && !hashed_; }
  void Hash(uint64_t hash);
  int32_t Frames() const { return frames_; }
  // The whole file.
  std::vector<uint8_t> Finish();

 private:
  void Flush();
  ReplayHeader header_;
  std::vector<uint8_t> blocks_;  // compressed blocks so far
  std::vector<uint8_t> block_;   // the block being filled
  int32_t block_frames_ = 0;
  int32_t frames_ = 0;
  bool hashed_ = false;
};

// Writes a replay through the atomic writer, its folder made first; false
// with `error`.
bool SaveReplay(const std::string& path, ReplayWriter& writer, std::string& error);

class ReplayReader {
 public:
  ReplayReader();
  ~ReplayReader();
  // Checks the whole file (magic, version, checksum, header, every block
  // and its records) and keeps it; false with `error` saying why.
  bool Open(std::vector<uint8_t> bytes, std::string& error);
  const ReplayHeader& Header() const { return header_; }
  int32_t Frames() const { return frames_; }
  // The records in order: the next one (false once all are read); after
  // it, when the replay holds a hash for that frame, `hash` is set.
  bool Next(patch::InputRecord& record, bool& has_hash, uint64_t& hash);
  int32_t Position() const { return position_; }

 private:
  bool ReadBlock(size_t& at, std::vector<uint8_t>& out, int32_t& frames, std::string& error);
  bool ParseBlock(const std::vector<uint8_t>& block, int32_t first, int32_t frames,
                  std::string& error, bool keep);
  ReplayHeader header_;
  std::vector<uint8_t> bytes_;
  size_t next_block_ = 0;
  int32_t frames_ = 0;
  int32_t position_ = 0;
  struct Entry {
    patch::InputRecord record;
    bool has_hash = false;
    uint64_t hash = 0;
  };
  std::vector<Entry> entries_;  // the present block's
  size_t entry_ = 0;
};

// Reads and checks the replay at `path` (a regular file, size checked
// before reading); false with `error`.
bool LoadReplay(const std::string& path, ReplayReader& reader, std::string& error);

// The folder a window's recordings go to: `user_dir`/replays/<name without
// .PRG>, and a new recording's name in it from the local date and time.
std::string ReplayPathNow(const std::string& user_dir, const std::string& program);
// The recordings in that folder (regular files ending .qvr), newest first
// by their names; none when the folder is missing or unreadable.
std::vector<std::string> ListReplays(const std::string& user_dir, const std::string& program);

}  // namespace session
