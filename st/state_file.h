// Save states: the machine's plain state as a file of its own format. This
// is the container (header, checksum, chunks, compression); each part of the
// machine reads and writes its own fields through st/state_archive.h, whose
// field codec the layers above also use for the chunks they add (the game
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
//           console queue and the rest of its state (compressed); written
//           by the TOS layer, which installs its chunk in the machine when
//           it loads the program (tos/state_chunk.h)
//   "FRAM"  the last frame image (compressed)
// The session adds "GAME" (the game adaptation's state), "SESS" (the
// session's frame number) and "META" (when it was saved, the play time and
// a thumbnail of the frame, for the pause menu's slots); see
// session/save_states.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "st/state_archive.h"

namespace st {

class Machine;

inline constexpr uint32_t kStateFormatVersion = 1;
inline constexpr char kStateMagic[8] = {'Q', 'V', 'S', 'T', 'A', 'T', 'E', '\x1A'};
inline constexpr size_t kStateHeaderSize = 20;
// No state of this machine comes near: 1 MB of RAM compresses, and the
// files GEMDOS holds are a game disk's worth.
inline constexpr size_t kMaxStateFileSize = 64u << 20;

// One chunk of the machine's state: which part of the machine it holds and
// how its payload is stored.
struct StateChunk {
  const char* id;    // 4 characters
  const char* name;  // in the refusal "damaged (NAME chunk)"
  // Writes or reads the part (reading: into a copy of the machine being
  // restored, so a refusal changes nothing).
  void (*serialize)(Archive& a, Machine& m);
  // Once every chunk is read: what the values read cannot run from, or
  // null. Optional.
  const char* (*problem)(const Machine& m) = nullptr;
  bool compressed = false;
  // The payload (decompressed, where compressed) has exactly the size the
  // part writes; else at most kMaxChunkPayload.
  size_t exact_size = 0;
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
// hooks, the game state area (its adapter's "GAME" chunk), the trap handler
// and TOS chunk, the save folder and the pending audio are the machine's
// own and stay. The chunks are all decoded before anything is
// changed: false with `error` leaves `m` untouched.
bool RestoreMachine(const StateFile& file, Machine& m, std::string& error);

}  // namespace st
