// The second game's entry lane: where its objects come in, and what its
// hook keeps in the machine.
//
// The entry-lane hook hides the objects in the game's entry lane until they
// are about to leave it. Only the game knows when that is, so every 15 frames
// of play a silent copy of the machine runs up to 90 frames ahead and notes
// when each object leaves; the hook (on the game's own per-object test) then
// makes the game take its "skip this object" branch for a hidden object.
// The hook and the look-ahead are SecondGame's (skel/second_game.h).
#pragma once

#include <array>
#include <cstdint>

namespace skel {

inline constexpr uint32_t kLaneTable = 0x046770;  // 15 objects of 180 bytes
inline constexpr int kLaneObjects = 15;
inline constexpr uint32_t kLaneObjectSize = 180;
inline constexpr uint32_t kLaneTest = 0x01655E;  // CMPI.W #$1D,6(A3) / BEQ.W
inline constexpr uint32_t kLaneSkip = 0x012C3C;  // the branch's target
inline constexpr uint32_t kLaneDraw = 0x016568;  // the instruction after it

inline constexpr int64_t kNotKnown = INT64_MAX;

// What the lane carries from one frame to the next.
struct LaneRun {
  bool hook_checked = false;  // the installation was tried in this run
  int64_t frame = 0;          // frame steps in this run
  // Per lane object, the frame from which it is shown (kNotKnown: hidden).
  std::array<int64_t, kLaneObjects> leave_frame = [] {
    std::array<int64_t, kLaneObjects> a{};
    a.fill(kNotKnown);
    return a;
  }();
};

}  // namespace skel
