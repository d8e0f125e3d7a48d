// Save states: the machine's plain state as a file of its own format, and
// the field codec the layers above use for the chunks they add (the game
// adaptation's state, the session's frame number).
//
// File layout (every number little-endian, nothing written as a raw struct):
//
//   offset 0   8 bytes  magic "QVSTATE" followed by $1A
//   offset 8   u32      format version (kStateFormatVersion)
//   offset 12  u64      XXH64 (seed 0) of every byte from offset 20 to the end
//   offset 20  chunks, to the end of the file, each:
//                4 bytes  id, ASCII (e.g. "CPU ")
//                u32      payload size n
//                n bytes  payload
//
// A chunk's payload is a sequence of fields in a fixed order. A later
// version only appends fields to a chunk or adds chunks: a reader takes the
// fields it knows and ignores what follows them, a chunk or field the file
// lacks keeps the value of the freshly built machine, and a chunk of unknown
// id is skipped. A state written by one version so loads in every later one.
// Large payloads (RAM, the frame image, the TOS files) are zstd frames
// preceded by their decompressed size (u32), which must match exactly.
//
// Chunks this version writes:
//   "PROG"  which program the state belongs to: name (u16 length + bytes) and
//           XXH64 of the program file; a state of another program or another
//           version of the program is refused (required)
//   "CPU "  the 68000 registers and core state
//   "MACH"  clocks and frame counters of the machine record
//   "RAM "  the 1 MB of RAM (compressed)
//   "ROM "  the 4 KB fake ROM
//   "MFP ", "ACIA", "SHFT", "YM  "  each chip's registers and timing
//   "TOS "  the TOS emulation: files with their contents, open handles,
//           console queue and the rest of its state (compressed)
//   "FRAM"  the last frame image (compressed)
// The session adds "GAME" (the game adaptation's state), "SESS" (the
// session's frame number) and "META" (when it was saved, the play time and
// a thumbnail of the frame, for the pause menu's slots); see
// session/save_states.h.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace st {

class Machine;

inline constexpr uint32_t kStateFormatVersion = 1;
inline constexpr char kStateMagic[8] = {'Q', 'V', 'S', 'T', 'A', 'T', 'E', '\x1A'};
inline constexpr size_t kStateHeaderSize = 20;
// No state of this machine comes near: 1 MB of RAM compresses, and the
// files GEMDOS holds are a game disk's worth.
inline constexpr size_t kMaxStateFileSize = 64u << 20;
inline constexpr size_t kMaxChunkPayload = 64u << 20;

// Appends little-endian fields to a payload.
class FieldWriter {
 public:
  void U8(uint8_t v) { bytes_.push_back(v); }
  void Bool(bool v) { U8(v ? 1 : 0); }
  void U16(uint16_t v) { Le(v, 2); }
  void U32(uint32_t v) { Le(v, 4); }
  void U64(uint64_t v) { Le(v, 8); }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void I64(int64_t v) { U64(static_cast<uint64_t>(v)); }
  void F64(double v) { U64(std::bit_cast<uint64_t>(v)); }
  void F32(float v) { U32(std::bit_cast<uint32_t>(v)); }
  // u32 length, then the bytes.
  void Bytes(const uint8_t* data, size_t size);
  void Bytes(const std::vector<uint8_t>& v) { Bytes(v.data(), v.size()); }
  void String(const std::string& s) { Bytes(reinterpret_cast<const uint8_t*>(s.data()), s.size()); }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  void Le(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  std::vector<uint8_t> bytes_;
};

// Reads little-endian fields from a payload, never past its end. A field
// past the end leaves the target as it was and counts as missing (a chunk
// written by an earlier version that had fewer fields); a length that runs
// past the end marks the payload broken.
class FieldReader {
 public:
  FieldReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit FieldReader(const std::vector<uint8_t>& v) : FieldReader(v.data(), v.size()) {}

  void U8(uint8_t& v) { v = static_cast<uint8_t>(Le(1, v)); }
  void Bool(bool& v) {
    uint8_t b = v ? 1 : 0;
    U8(b);
    v = b != 0;
  }
  void U16(uint16_t& v) { v = static_cast<uint16_t>(Le(2, v)); }
  void U32(uint32_t& v) { v = static_cast<uint32_t>(Le(4, v)); }
  void U64(uint64_t& v) { v = Le(8, v); }
  void I32(int32_t& v) {
    v = static_cast<int32_t>(static_cast<uint32_t>(Le(4, static_cast<uint32_t>(v))));
  }
  void I64(int64_t& v) { v = static_cast<int64_t>(Le(8, static_cast<uint64_t>(v))); }
  void F64(double& v) { v = std::bit_cast<double>(Le(8, std::bit_cast<uint64_t>(v))); }
  void F32(float& v) {
    v = std::bit_cast<float>(static_cast<uint32_t>(Le(4, std::bit_cast<uint32_t>(v))));
  }
  // A length-prefixed byte string of at most `max` bytes (longer: broken).
  void Bytes(std::vector<uint8_t>& v, size_t max);
  void String(std::string& s, size_t max);
  // A count of elements that follow, each at least `min_element` bytes: a
  // count the rest of the payload cannot hold marks it broken (0 returned).
  uint32_t Count(size_t min_element);

  bool broken() const { return broken_; }
  size_t remaining() const { return size_ - pos_; }
  bool at_end() const { return pos_ >= size_; }

 private:
  uint64_t Le(int n, uint64_t keep) {
    if (size_ - pos_ < static_cast<size_t>(n)) {
      pos_ = size_;
      return keep;
    }
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(data_[pos_ + i]) << (8 * i);
    pos_ += static_cast<size_t>(n);
    return v;
  }
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool broken_ = false;
};

// Which program a state belongs to.
struct StateIdentity {
  std::string program;        // the program's GEMDOS file name
  uint64_t program_hash = 0;  // XXH64 of the program file as on the disk
};

// Chunk id (4 characters) -> payload.
using StateChunks = std::map<std::string, std::vector<uint8_t>>;

// A state file taken apart: its chunks, checked for shape but not applied.
struct StateFile {
  uint32_t version = 0;
  StateIdentity identity;
  StateChunks chunks;
};

// XXH64 of a program file, for StateIdentity.
uint64_t ProgramHash(const uint8_t* data, size_t size);

// zstd compression of a payload: u32 size, then the frame.
std::vector<uint8_t> Compress(const uint8_t* data, size_t size);
// The inverse; false unless the frame decompresses to exactly the stated
// size and that size is at most `max`.
bool Decompress(const uint8_t* data, size_t size, size_t max, std::vector<uint8_t>& out);

// The machine's chunks (everything listed above except PROG and the
// session's), uncompressed payloads compressed where the layout says so.
StateChunks MachineChunks(const Machine& m);

// The whole file: header, PROG, the machine's chunks, then `extra`.
std::vector<uint8_t> WriteStateFile(const Machine& m, const StateIdentity& identity,
                                    const StateChunks& extra);

// Takes a file apart: magic, version (newer than this build: refused),
// checksum, every chunk size within the file, PROG present and readable.
// False with `error` saying why.
bool ReadStateFile(const uint8_t* data, size_t size, StateFile& out, std::string& error);

// Whether the state belongs to `expected`; false with `error` naming the
// difference.
bool CheckIdentity(const StateFile& file, const StateIdentity& expected, std::string& error);

// Overwrites the plain state of `m` (a machine built the normal way, its
// program loaded and hooks installed) with the file's machine chunks. The
// hooks, the trap handler, the save folder and the pending audio are the
// machine's own and stay. The chunks are all decoded before anything is
// changed: false with `error` leaves `m` untouched.
bool RestoreMachine(const StateFile& file, Machine& m, std::string& error);

}  // namespace st
