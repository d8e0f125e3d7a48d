// The execution profile: while it is on, every instruction the CPU is about
// to run is counted in a table of 16-byte blocks of the 384 KB after the
// program's text start ($010100), split by interrupt mask: below 4 (the game's
// main line) and 4 or above (inside the VBL and MFP handlers).
// The file lists one line "%06X %llu %llu" per block in ascending order:
// the block's offset from $010100, then the two counts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace session {

using ProfileTable = std::map<uint32_t, std::pair<uint64_t, uint64_t>>;

// Counts one instruction at `pc` run with interrupt mask `mask`.
void CountInstruction(ProfileTable& table, uint32_t pc, int mask);
// The file's text.
std::string FormatProfile(const ProfileTable& table);

}  // namespace session
