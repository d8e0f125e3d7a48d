// The save slots of a game: eight per game in its states folder, slot 1
// being the quick save's file (quick.qvs; slot-2.qvs ... slot-8.qvs for
// the others), and what a slot shows in the pause menu before it is
// loaded: when it was saved, the play time and a small picture of its
// frame. Those travel in the state file's "META" chunk (session/
// save_states.h writes it); a state without one (made before it existed)
// still loads and shows only its file's time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace session {

inline constexpr int kSlotCount = 8;
inline constexpr int kThumbWidth = 80;
inline constexpr int kThumbHeight = 50;

// Slot 1 .. kSlotCount of a program (a slot out of range is taken as 1).
std::filesystem::path SlotPath(const std::filesystem::path& user_dir, const std::string& program,
                               int slot);

// What the "META" chunk holds: seconds since 1970 (UTC) at saving, the
// play time in milliseconds, and the frame at a quarter of its size
// (kThumbWidth x kThumbHeight ARGB8888, rows top first; empty: none).
struct StateMeta {
  int64_t saved_at = 0;
  uint32_t play_ms = 0;
  std::vector<uint32_t> thumbnail;
};

// The meta of a state saved now of the 320 x 200 ARGB frame `frame`.
StateMeta MetaOf(const uint32_t* frame, int64_t saved_at, uint32_t play_ms);

// The chunk's payload: i64 saved_at, u32 play_ms, u16 width, u16 height,
// then width x height pixels, each three bytes (red, green, blue).
std::vector<uint8_t> EncodeMeta(const StateMeta& meta);
// False for a payload that is not one (short, a size other than the
// thumbnail's); `out` is then unchanged. Bytes after the pixels are a
// later version's and are skipped.
bool DecodeMeta(const std::vector<uint8_t>& payload, StateMeta& out);

// What the menu shows of a slot.
struct SlotInfo {
  bool used = false;      // the file is there
  bool has_meta = false;  // with its "META" chunk
  StateMeta meta;         // else saved_at is the file's time
};
// Reads the slot's file; a missing one is unused, a damaged one used
// without meta.
SlotInfo ReadSlot(const std::filesystem::path& path);

// The slot's line in the menu: "3  2027-01-04 12:55  1:02:07" (local
// time, the play time as h:mm:ss or m:ss), or "3  EMPTY".
std::string SlotLine(int slot, const SlotInfo& info);
// A play time as "m:ss" or "h:mm:ss".
std::string PlayTimeText(uint32_t play_ms);

}  // namespace session
