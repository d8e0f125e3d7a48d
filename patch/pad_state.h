// A plain gamepad record: what the second game's controls read each frame,
// filled either from the first SDL gamepad or by the automation's virtual
// gamepad. One code path serves both.
#pragma once

#include <cstdint>

namespace patch {

// Bit n of `buttons` is SDL gamepad button n.
enum PadButton : int {
  kPadA = 0,
  kPadB = 1,
  kPadX = 2,
  kPadY = 3,
  kPadBack = 4,
  kPadGuide = 5,
  kPadStart = 6,
  kPadLeftStick = 7,
  kPadRightStick = 8,
  kPadLeftShoulder = 9,
  kPadRightShoulder = 10,
  kPadDpadUp = 11,
  kPadDpadDown = 12,
  kPadDpadLeft = 13,
  kPadDpadRight = 14,
};

struct PadState {
  float left_x = 0;  // -1 .. 1, positive right
  float left_y = 0;  // -1 .. 1, positive down
  float right_x = 0;
  float right_y = 0;
  float left_trigger = 0;  // 0 .. 1
  float right_trigger = 0;
  uint32_t buttons = 0;
};

}  // namespace patch
