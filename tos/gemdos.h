// GEMDOS (TRAP #1): console input from the key queue, console output to the log,
// program termination, and files from the machine's file map; a written file
// is saved into the user folder when the program closes it.
#pragma once

#include <cstdint>

namespace st {
class Machine;
}

namespace tos {

// The most a write lets a file grow to: what an extended-density double-sided
// floppy holds (80 tracks, 2 sides, 36 sectors of 512 bytes, 2.88 MB). A
// write beyond it writes what fits and returns that count, as on a full disk.
inline constexpr uint64_t kMaxGemdosFileSize = 80 * 2 * 36 * 512;

// Answers the call whose function-number word is at `fn_address` in RAM
// (the arguments follow it). Returns false for a function not implemented;
// otherwise `result` holds the value for D0.
bool GemdosCall(st::Machine& m, uint32_t fn_address, uint32_t& result);

}  // namespace tos
