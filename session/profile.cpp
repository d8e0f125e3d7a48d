/*
 * Counts instructions by 16-byte block and interrupt mask, and formats the table as text; blocks
 * that never ran have no entry and so no line.
 */
#include "session/profile.h"

#include <cinttypes>
#include <cstdio>

#include "tos/rom.h"

namespace session {

namespace {

constexpr uint32_t kProfiledBytes = 0x60000;  // 384 KB

}  // namespace

void CountInstruction(ProfileTable& table, uint32_t pc, int mask) {
  uint32_t offset = (pc & 0xFFFFFF) - tos::kTextStart;  // wraps below the text start
  // The wrapped offsets are huge, so this one test rejects addresses on both sides of the range.
  if (offset >= kProfiledBytes) return;
  auto& counts = table[offset / 16];
  if (mask < 4) {
    counts.first += 1;
  } else {
    counts.second += 1;
  }
}

std::string FormatProfile(const ProfileTable& table) {
  std::string text;
  char line[64];
  for (const auto& [block, counts] : table) {
    std::snprintf(line, sizeof line, "%06X %llu %llu\n", block * 16,
                  static_cast<unsigned long long>(counts.first),
                  static_cast<unsigned long long>(counts.second));
    text += line;
  }
  return text;
}

}  // namespace session
