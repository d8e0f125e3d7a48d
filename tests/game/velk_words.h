// Where the second game's stand-in (tests/game/programs/velk_main.c) leaves
// what the tests read.
#pragma once

#include <cstdint>

namespace velk_words {

constexpr uint32_t kPlayFrames = 0x60020;     // frames of play
constexpr uint32_t kFirstDrawn = 0x60040;     // per object: play frame first drawn
constexpr uint32_t kLeftLane = 0x60060;       // per object: play frame it left the lane
constexpr uint32_t kHiddenOutside = 0x60080;  // per object: frames skipped outside the lane
constexpr uint32_t kClickLog = 0x60100;       // 32 left clicks: frame, x, y, state

}  // namespace velk_words
