/*
 * Writes and reads replay files, hashes the machine for them, and finds their folder. The writer
 * gathers records and hashes in block_, packs each full block into blocks_, and puts header,
 * checksum and end around them only in Finish. The reader goes the other way: Open walks the whole
 * file once to check it, then Next unpacks the blocks again one by one as frames are asked for.
 * Both sides work out from the frame number alone where a hash stands, so their counting must stay
 * in step.
 */
#include "session/replay_file.h"

#include <xxhash.h>
#include <zstd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "base/bytes.h"
#include "base/file_read.h"
#include "base/file_write.h"
#include "base/paths.h"
#include "m68k/m68k.h"
#include "session/save_states.h"
#include "st/machine.h"
#include "tos/gemdos.h"
#include "tos/saved_files.h"

namespace session {

namespace {

constexpr uint8_t kMagic[8] = {'Q', 'V', 'R', 'E', 'P', 'L', 'Y', 0x1A};
// Magic 8, version 4 and checksum 8 bytes make 20; the checksum covers what comes after them.
constexpr size_t kHeaderSize = 20;
// A block's records are small; this bounds what a damaged size field can
// make the reader allocate.
constexpr uint32_t kMaxBlockBytes = 64u << 20;

// The low half goes first, so the eight bytes run from lowest to highest, the order Cursor::U64
// puts together again.
void Append64(std::vector<uint8_t>& out, uint64_t value) {
  base::AppendLittleEndian32(out, static_cast<uint32_t>(value));
  base::AppendLittleEndian32(out, static_cast<uint32_t>(value >> 32));
}

// Reads numbers from a byte range; once a read would pass its end, every
// read fails.
class Cursor {
 public:
  Cursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // Compares n with the bytes left instead of adding it to at_, so a huge length cannot wrap
  // around; at_ never passes size_, so the subtraction cannot either. The pointer handed out leads
  // into the caller's buffer and lasts only as long as that does.
  bool Take(size_t n, const uint8_t*& p) {
    if (!ok_ || size_ - at_ < n) {
      ok_ = false;
      return false;
    }
    p = data_ + at_;
    at_ += n;
    return true;
  }
  bool U8(uint8_t& v) {
    const uint8_t* p;
    if (!Take(1, p)) return false;
    v = *p;
    return true;
  }
  bool U16(uint16_t& v) {
    const uint8_t* p;
    if (!Take(2, p)) return false;
    v = base::LittleEndian16(p);
    return true;
  }
  bool U32(uint32_t& v) {
    const uint8_t* p;
    if (!Take(4, p)) return false;
    v = base::LittleEndian32(p);
    return true;
  }
  bool U64(uint64_t& v) {
    const uint8_t* p;
    if (!Take(8, p)) return false;
    v = base::LittleEndian32(p) | static_cast<uint64_t>(base::LittleEndian32(p + 4)) << 32;
    return true;
  }
  // Counted from this cursor's own start, so a caller that began inside a larger buffer has to add
  // its offset.
  size_t At() const { return at_; }
  bool AtEnd() const { return at_ == size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace

// The registers follow the RAM in the order of their numbers, each as four little-endian bytes, so
// the result does not depend on the host's byte order. Changing what is hashed, or its order,
// makes the hashes in existing replays fail to match.
uint64_t MachineHash(const st::Machine& m) {
  XXH64_state_t* state = XXH64_createState();
  XXH64_reset(state, 0);
  XXH64_update(state, m.ram.data(), st::kRamSize);
  for (int reg = m68k::kRegD0; reg <= m68k::kRegISP; ++reg) {
    uint8_t bytes[4];
    base::PutLittleEndian32(bytes, m.cpu.Register(reg));
    XXH64_update(state, bytes, sizeof bytes);
  }
  const uint64_t hash = XXH64_digest(state);
  XXH64_freeState(state);
  return hash;
}

ReplayWriter::ReplayWriter(ReplayHeader header) : header_(std::move(header)) {}
ReplayWriter::~ReplayWriter() = default;

void ReplayWriter::Add(const patch::InputRecord& record) {
  const std::vector<uint8_t> bytes = patch::Encode(record);
  base::AppendLittleEndian16(block_, static_cast<uint32_t>(bytes.size()));
  block_.insert(block_.end(), bytes.begin(), bytes.end());
  ++frames_;
  ++block_frames_;
  // The flag still speaks of an earlier frame and must be cleared before HashDue is asked. Left
  // set after frame 50, it would keep frame 100 from ever being due.
  hashed_ = false;
  // A frame with a hash due closes its block only once the hash is in.
  if (block_frames_ >= kReplayBlockFrames && !HashDue()) Flush();
}

// To be called once, and only while HashDue is true: the eight bytes carry no mark of their own,
// and the reader would take an extra hash for the next record's length. As 500 is a multiple of
// 50, a full block is closed here and not in Add.
void ReplayWriter::Hash(uint64_t hash) {
  Append64(block_, hash);
  hashed_ = true;
  if (block_frames_ >= kReplayBlockFrames) Flush();
}

void ReplayWriter::Flush() {
  if (block_frames_ == 0) return;
  // Sized for the worst case so one call is enough; only the bytes really used are copied to
  // blocks_.
  std::vector<uint8_t> packed(ZSTD_compressBound(block_.size()));
  const size_t size = ZSTD_compress(packed.data(), packed.size(), block_.data(), block_.size(), 3);
  // The bound makes a failure impossible; were it to happen the block is
  // kept uncompressed in no form, so the replay ends before it.
  if (ZSTD_isError(size)) {
    block_.clear();
    block_frames_ = 0;
    return;
  }
  base::AppendLittleEndian32(blocks_, static_cast<uint32_t>(block_frames_));
  base::AppendLittleEndian32(blocks_, static_cast<uint32_t>(block_.size()));
  base::AppendLittleEndian32(blocks_, static_cast<uint32_t>(size));
  blocks_.insert(blocks_.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(size));
  block_.clear();
  block_frames_ = 0;
}

// Flushing first closes a block that is only partly full: 1234 frames end up as blocks of 500, 500
// and 234. The file is put together in memory because its checksum, near the front, depends on
// everything behind it.
std::vector<uint8_t> ReplayWriter::Finish() {
  Flush();
  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  base::AppendLittleEndian32(out, kReplayFormatVersion);
  // Holds the checksum's place at offset 12 until the rest is written.
  Append64(out, 0);
  const std::string& name = header_.identity.program;
  base::AppendLittleEndian16(out, static_cast<uint32_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
  Append64(out, header_.identity.program_hash);
  const ReplaySetup& s = header_.setup;
  // One bit for each switch: flashes kept and analog aim without the entry lane give 1 | 4 = 5.
  out.push_back(static_cast<uint8_t>((s.keep_flashes ? 1 : 0) | (s.entry_lane ? 2 : 0) |
                                     (s.analog_aim ? 4 : 0)));
  out.push_back(static_cast<uint8_t>(s.cpu_multiplier));
  base::AppendLittleEndian16(out, static_cast<uint32_t>(s.game_settings.size()));
  for (const auto& [setting, value] : s.game_settings) {
    base::AppendLittleEndian16(out, static_cast<uint32_t>(setting.size()));
    out.insert(out.end(), setting.begin(), setting.end());
    uint64_t bits = 0;
    // Carries over the double's exact bits, so the value read back is the recorded one with no
    // rounding through text.
    std::memcpy(&bits, &value, sizeof bits);
    Append64(out, bits);
  }
  base::AppendLittleEndian32(out, static_cast<uint32_t>(header_.start_state.size()));
  out.insert(out.end(), header_.start_state.begin(), header_.start_state.end());
  base::AppendLittleEndian16(out, static_cast<uint32_t>(header_.saved_files.size()));
  for (const auto& [file, contents] : header_.saved_files) {
    base::AppendLittleEndian16(out, static_cast<uint32_t>(file.size()));
    out.insert(out.end(), file.begin(), file.end());
    base::AppendLittleEndian32(out, static_cast<uint32_t>(contents.size()));
    out.insert(out.end(), contents.begin(), contents.end());
  }
  out.insert(out.end(), blocks_.begin(), blocks_.end());
  // Flush writes no block of zero frames, so a zero here can only mean the end.
  base::AppendLittleEndian32(out, 0);
  base::AppendLittleEndian32(out, static_cast<uint32_t>(frames_));
  const uint64_t hash = XXH64(out.data() + kHeaderSize, out.size() - kHeaderSize, 0);
  // Fills offsets 12 to 19, lowest byte first, as Open reads them.
  for (int i = 0; i < 8; ++i) out[12 + i] = static_cast<uint8_t>(hash >> (8 * i));
  return out;
}

bool SaveReplay(const std::string& path, ReplayWriter& writer, std::string& error) {
  std::error_code ec;
  const std::filesystem::path folder = base::PathFromText(path).parent_path();
  // The error code is not looked at; whether the save succeeded is decided by the write below.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  const std::vector<uint8_t> bytes = writer.Finish();
  const base::WriteResult result = base::ReplaceFile(path, bytes.data(), bytes.size());
  if (!result.written) error = result.reason.empty() ? "not written" : result.reason;
  return result.written;
}

namespace {

// The saved files of a replay's header: plain GEMDOS names, each once, none
// larger than a disk holds.
// The game's settings: named (a letter, then letters, digits and '_'),
// each once, finite values.
bool ReadGameSettings(Cursor& c, std::vector<std::pair<std::string, double>>& settings,
                      std::string& error) {
  uint16_t count = 0;
  if (!c.U16(count)) {
    error = "cut short (header)";
    return false;
  }
  if (count > kMaxReplaySettings) {
    error = "damaged (game settings)";
    return false;
  }
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t length = 0;
    const uint8_t* name = nullptr;
    uint64_t bits = 0;
    if (!c.U16(length) || !c.Take(length, name) || !c.U64(bits)) {
      error = "cut short (header)";
      return false;
    }
    std::string text(reinterpret_cast<const char*>(name), length);
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    // The casts to unsigned char matter: a byte above 127 can be a negative char, which isalpha
    // and isalnum do not accept.
    bool good = length > 0 && length <= kMaxReplaySettingName && std::isfinite(value) &&
                std::isalpha(static_cast<unsigned char>(text[0]));
    for (char ch : text) good = good && (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_');
    for (const auto& [seen, unused] : settings) good = good && seen != text;
    if (!good) {
      error = "damaged (game settings)";
      return false;
    }
    settings.emplace_back(std::move(text), value);
  }
  return true;
}

bool ReadSavedFiles(Cursor& c, disk::DiskFiles& files, std::string& error) {
  files.clear();
  uint16_t count = 0;
  if (!c.U16(count)) {
    error = "cut short (header)";
    return false;
  }
  for (uint16_t i = 0; i < count; ++i) {
    uint16_t name_length = 0;
    const uint8_t* name = nullptr;
    uint32_t size = 0;
    const uint8_t* contents = nullptr;
    if (!c.U16(name_length) || !c.Take(name_length, name) || !c.U32(size) ||
        !c.Take(size, contents)) {
      error = "cut short (saved files)";
      return false;
    }
    const std::string file(reinterpret_cast<const char*>(name), name_length);
    // Take has already shown that the contents lie within the file, so a false size cannot make
    // the copy below allocate more than was read.
    if (!tos::IsPlainFileName(file) || size > tos::kMaxGemdosFileSize || files.count(file)) {
      error = "damaged (saved files)";
      return false;
    }
    files[file].assign(contents, contents + size);
  }
  return true;
}

}  // namespace

ReplayReader::ReplayReader() = default;
ReplayReader::~ReplayReader() = default;

// Moves `at` past the block only on success. The end mark also counts as success, with frames at 0
// and `at` left on the closing frame count.
bool ReplayReader::ReadBlock(size_t& at, std::vector<uint8_t>& out, int32_t& frames,
                             std::string& error) {
  Cursor c(bytes_.data() + at, bytes_.size() - at);
  uint32_t count = 0;
  if (!c.U32(count)) {
    error = "cut short (no end)";
    return false;
  }
  if (count == 0) {
    frames = 0;
    at += c.At();
    return true;
  }
  uint32_t raw = 0;
  uint32_t packed = 0;
  const uint8_t* p = nullptr;
  if (!c.U32(raw) || !c.U32(packed)) {
    error = "cut short (block header)";
    return false;
  }
  // Both numbers come from the file, so they are bounded before one sizes a buffer and the other
  // becomes a signed count.
  if (count > static_cast<uint32_t>(kReplayBlockFrames) || raw > kMaxBlockBytes) {
    error = "damaged (block size)";
    return false;
  }
  if (!c.Take(packed, p)) {
    error = "cut short (block)";
    return false;
  }
  out.resize(raw);
  const size_t size = ZSTD_decompress(out.data(), out.size(), p, packed);
  // A block that unpacks to fewer bytes than it states is refused too, as the rest of the buffer
  // would pass for data.
  if (ZSTD_isError(size) || size != raw) {
    error = "damaged (block does not unpack)";
    return false;
  }
  frames = static_cast<int32_t>(count);
  at += c.At();
  return true;
}

// Serves both passes: without `keep` it only checks and leaves the reader's entries alone, with it
// they are replaced by this block's. `first` is the number of frames before the block, needed to
// place the hashes and to name a bad frame.
bool ReplayReader::ParseBlock(const std::vector<uint8_t>& block, int32_t first, int32_t frames,
                              std::string& error, bool keep) {
  Cursor c(block.data(), block.size());
  if (keep) {
    entries_.clear();
    entry_ = 0;
  }
  for (int32_t i = 0; i < frames; ++i) {
    Entry entry;
    uint16_t length = 0;
    const uint8_t* p = nullptr;
    if (!c.U16(length) || !c.Take(length, p)) {
      error = "damaged (block cut short)";
      return false;
    }
    std::string why;
    if (!patch::Decode(p, length, entry.record, why)) {
      error = "damaged (frame " + std::to_string(first + i) + ": " + why + ")";
      return false;
    }
    // Frames count from 0 here but from 1 in the writer, hence the + 1: with first 500 and i 49
    // this is frame 550, and 550 % 50 is 0, so a hash follows.
    if ((first + i + 1) % kReplayHashEvery == 0) {
      entry.has_hash = true;
      if (!c.U64(entry.hash)) {
        error = "damaged (block cut short)";
        return false;
      }
    }
    if (keep) entries_.push_back(std::move(entry));
  }
  // Leftover bytes mean that the block's frame count and its contents disagree.
  if (!c.AtEnd()) {
    error = "damaged (bytes after a block's frames)";
    return false;
  }
  return true;
}

// The reader is fit for use only after this returns true; a refusal further down can leave the
// header partly filled. The cheap checks come first, and the version is judged before the checksum
// so that a file of another format is named as such.
bool ReplayReader::Open(std::vector<uint8_t> bytes, std::string& error) {
  bytes_ = std::move(bytes);
  if (bytes_.size() < kHeaderSize) {
    error = "cut short (no header)";
    return false;
  }
  if (std::memcmp(bytes_.data(), kMagic, sizeof kMagic) != 0) {
    error = "not a replay";
    return false;
  }
  const uint32_t version = base::LittleEndian32(bytes_.data() + 8);
  if (version < kReplayOldestVersion || version > kReplayFormatVersion) {
    error = "made by another version (format " + std::to_string(version) + ")";
    return false;
  }
  // The size check above guarantees these eight bytes, so the read cannot fail.
  Cursor head(bytes_.data() + 12, 8);
  uint64_t stored = 0;
  head.U64(stored);
  if (XXH64(bytes_.data() + kHeaderSize, bytes_.size() - kHeaderSize, 0) != stored) {
    error = "damaged or cut short (checksum)";
    return false;
  }
  Cursor c(bytes_.data() + kHeaderSize, bytes_.size() - kHeaderSize);
  uint16_t name_length = 0;
  const uint8_t* name = nullptr;
  uint8_t switches = 0;
  uint8_t cpu = 0;
  uint32_t state_size = 0;
  const uint8_t* state = nullptr;
  if (!c.U16(name_length) || !c.Take(name_length, name) || !c.U64(header_.identity.program_hash) ||
      !c.U8(switches) || !c.U8(cpu)) {
    error = "cut short (header)";
    return false;
  }
  // All three switches together make 1 + 2 + 4 = 7; anything higher sets a bit that has no meaning
  // here.
  if (switches > 7 || cpu < 1 || cpu > 64) {
    error = "damaged (setup)";
    return false;
  }
  // The settings list starts out empty, which is what ReadGameSettings needs and how it stays for
  // format 2.
  header_.setup =
      ReplaySetup{(switches & 1) != 0, (switches & 2) != 0, (switches & 4) != 0, cpu, {}};
  if (version >= 3 && !ReadGameSettings(c, header_.setup.game_settings, error)) return false;
  if (!c.U32(state_size) || !c.Take(state_size, state)) {
    error = "cut short (header)";
    return false;
  }
  header_.identity.program.assign(reinterpret_cast<const char*>(name), name_length);
  header_.start_state.assign(state, state + state_size);
  if (!ReadSavedFiles(c, header_.saved_files, error)) return false;
  // Every block is checked now, so a damaged one is refused before the
  // replay starts rather than in the middle of it.
  size_t at = kHeaderSize + c.At();
  // Remembers the first block for Next, while `at` goes on through the whole file.
  next_block_ = at;
  int32_t total = 0;
  std::vector<uint8_t> block;
  // Ends for any input, since each block moves `at` forward and running out of bytes is an error.
  // The total so far tells ParseBlock which frame the block begins with.
  while (true) {
    int32_t frames = 0;
    if (!ReadBlock(at, block, frames, error)) return false;
    if (frames == 0) break;
    if (!ParseBlock(block, total, frames, error, false)) return false;
    total += frames;
  }
  // Exactly the four bytes of the frame count may remain.
  Cursor tail(bytes_.data() + at, bytes_.size() - at);
  uint32_t count = 0;
  if (!tail.U32(count) || !tail.AtEnd()) {
    error = "damaged (end)";
    return false;
  }
  if (count != static_cast<uint32_t>(total)) {
    error = "damaged (frame count)";
    return false;
  }
  frames_ = total;
  position_ = 0;
  entries_.clear();
  entry_ = 0;
  return true;
}

// Unpacks a block only when the last one is used up. At position 500 of 1234, entry_ has reached
// the 500 entries held, so the second block is read and ParseBlock sets entry_ back to 0;
// position_ then equals the frames before that block.
bool ReplayReader::Next(patch::InputRecord& record, bool& has_hash, uint64_t& hash) {
  if (position_ >= frames_) return false;
  if (entry_ >= entries_.size()) {
    std::vector<uint8_t> block;
    int32_t frames = 0;
    std::string error;
    // Checked when opened: these cannot fail now.
    if (!ReadBlock(next_block_, block, frames, error) || frames == 0 ||
        !ParseBlock(block, position_, frames, error, true))
      return false;
  }
  Entry& entry = entries_[entry_++];
  // Each entry is handed out once, so its record can be moved instead of copied.
  record = std::move(entry.record);
  has_hash = entry.has_hash;
  hash = entry.hash;
  ++position_;
  return true;
}

bool LoadReplay(const std::string& path, ReplayReader& reader, std::string& error) {
  base::FileBytes file = base::ReadFileBytes(path, kMaxReplayFile);
  switch (file.status) {
    case base::FileBytes::kRead: break;
    case base::FileBytes::kTooLarge: error = "too large for a replay"; return false;
    // Every status other than read or too large ends here, with the file reader's own reason when
    // it gives one.
    default: error = file.reason.empty() ? "could not be read" : file.reason; return false;
  }
  return reader.Open(std::move(file.bytes), error);
}

namespace {

// Cuts only the last extension: GAME.PRG gives GAME, and A.B.PRG gives A.B. A name whose only dot
// comes first is kept whole, as cutting it would leave no folder name.
std::filesystem::path ReplayFolder(const std::string& user_dir, const std::string& program) {
  std::string stem = program;
  const size_t dot = stem.rfind('.');
  if (dot != std::string::npos && dot > 0) stem.resize(dot);
  return base::PathFromText(user_dir) / "replays" / base::PathFromText(stem);
}

}  // namespace

std::vector<std::string> ListReplays(const std::string& user_dir, const std::string& program) {
  std::vector<std::string> paths;
  std::error_code ec;
  const std::filesystem::path folder = ReplayFolder(user_dir, program);
  std::filesystem::directory_iterator it(folder, ec);
  // A folder that cannot be opened sets ec and skips the loop, giving an empty list. increment
  // reports through ec as well, where ++ could throw; an error midway ends the loop with the paths
  // found so far.
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    // Kept apart from ec, so that one entry whose type cannot be read is passed over without
    // ending the listing.
    std::error_code kind;
    if (it->path().extension() != ".qvr" || !it->is_regular_file(kind)) continue;
    paths.push_back(base::PathText(it->path()));
  }
  // The names are the date and time of the recording: newest first.
  std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
    // Comparing text puts the times in order because every field has a fixed width and the largest
    // unit comes first: 095959 sorts before 100000.
    return base::PathFromText(a).filename() > base::PathFromText(b).filename();
  });
  return paths;
}

std::string ReplayPathNow(const std::string& user_dir, const std::string& program) {
  const std::time_t now = std::time(nullptr);
  // Called from the session's thread alone.
  const std::tm* local = std::localtime(&now);
  // This name stays when the local time cannot be had. A formatted one takes 8 + 1 + 6 + 4 = 19
  // characters and its terminator, well within the 32.
  char name[32] = "replay.qvr";
  if (local) std::strftime(name, sizeof name, "%Y%m%d-%H%M%S.qvr", local);
  return base::PathText(ReplayFolder(user_dir, program) / name);
}

}  // namespace session
