/*
 * Pokes and watches treat machine RAM as big-endian words, and both pass the same bounds check
 * before touching a byte. Profiling collects into one file-level table while the instruction hook
 * is set, and the table is turned into text once the hook is off. Screenshots become BMP bytes,
 * and they, the RAM dump and the profile all end in SaveFile, whose result is handed back or
 * decides the log line.
 */
#include "session/automation.h"

#include <cstdio>

#include "base/log.h"
#include "session/image_files.h"
#include "session/profile.h"
#include "st/cpu_binding.h"
#include "st/machine.h"
#include "tos/rom.h"

namespace session {

namespace {

ProfileTable g_profile;

void ProfileObserver(uint32_t pc, int mask) { CountInstruction(g_profile, pc, mask); }

}  // namespace

bool WordInRam(uint32_t offset) {
  // The sum is made in 64 bits so an offset near FFFFFFFF cannot wrap round to a low address; the
  // 2 covers both bytes of the word.
  return static_cast<uint64_t>(tos::kTextStart) + offset + 2 <= st::kRamSize;
}

std::vector<uint32_t> UsableWatches(const std::vector<uint32_t>& watches) {
  std::vector<uint32_t> usable;
  for (uint32_t offset : watches) {
    if (WordInRam(offset)) {
      usable.push_back(offset);
    } else {
      base::Log("watch %X outside RAM: ignored", offset);
    }
  }
  return usable;
}

void ApplyPokes(st::Machine& m, const std::vector<settings::Poke>& pokes, int32_t f) {
  for (const settings::Poke& poke : pokes) {
    if (poke.frame != f) continue;
    if (!WordInRam(poke.address)) {
      base::Log("poke %X outside RAM: ignored", poke.address);
      continue;
    }
    uint32_t a = tos::kTextStart + poke.address;
    m.ram[a] = static_cast<uint8_t>(poke.value >> 8);
    m.ram[a + 1] = static_cast<uint8_t>(poke.value);
  }
}

std::string WatchValues(const st::Machine& m, const std::vector<uint32_t>& watches) {
  std::string text;
  char piece[32];
  for (uint32_t offset : watches) {
    if (!WordInRam(offset)) continue;
    uint32_t a = tos::kTextStart + offset;
    // The high byte comes first, and the cast makes the word signed: bytes FF FE print as -2.
    int16_t value = static_cast<int16_t>((m.ram[a] << 8) | m.ram[a + 1]);
    std::snprintf(piece, sizeof piece, " %X=%d", offset, value);
    text += piece;
  }
  return text;
}

bool DumpRam(const st::Machine& m, const std::string& path) {
  return SaveFile(path, m.ram.data(), m.ram.size());
}

void StartProfile() {
  g_profile.clear();
  st::SetInstructionObserver(&ProfileObserver);
}

void StopProfile() { st::SetInstructionObserver(nullptr); }

bool FinishProfile(const std::string& path) {
  // Unhooking comes first so the table no longer changes while it is formatted.
  StopProfile();
  std::string text = FormatProfile(g_profile);
  return SaveFile(path, text.data(), text.size());
}

bool SaveFrameShot(const st::Machine& m, const std::string& path) {
  return SavePictureShot(m.frame, path);
}

bool SavePictureShot(const std::vector<uint32_t>& picture, const std::string& path) {
  // The encoder reads 64000 pixels whatever the vector's length, so the picture must hold at least
  // that many.
  return SaveFile(path, EncodeBmp(picture.data(), 320, 200));
}

void SaveViewShots(const std::multimap<int32_t, std::string>& shots, int32_t frame,
                   const std::vector<uint32_t>& picture) {
  // Several paths may share a frame; a frame without shots gives an empty range.
  const auto [first, last] = shots.equal_range(frame);
  for (auto shot = first; shot != last; ++shot) {
    if (SavePictureShot(picture, shot->second)) base::Log("screenshot %s", shot->second.c_str());
  }
}

}  // namespace session
