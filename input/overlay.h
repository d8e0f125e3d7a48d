// The help lines drawn over the bottom of the picture: the games' pause and
// title screens expect ST keys a PC player may not know (O to resume, T and
// G for the tentacle), and quitting from a title needs a second press. The
// texts depend on whether a gamepad is connected. These are the joystick
// scheme's; a game with its own scheme gives its own (patch/game_adapter.h).
//
// The decisions are plain functions of the game state, the pads and the
// time; the session draws the laid-out lines with the presenter's 8x8 font.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "input/controls.h"

namespace input {

// Main game: the text for a screen at time `now` (milliseconds).
struct MainOverlayInputs {
  patch::Screen state = patch::Screen::kOther;
  bool pad = false;  // at least one gamepad connected
  uint64_t now = 0;
  uint64_t quit_deadline = 0;   // a second quit press before this quits
  uint64_t aim_hint_until = 0;  // the analog-aim line shows until then
  bool analog_aim = false;
};
std::optional<std::string> MainOverlayText(const MainOverlayInputs& in);

// One line of the overlay in the 320-wide logical picture: its black box is
// (x - 4, y - 1, 8 * length + 8, 10), the text's top-left corner (x, y).
struct OverlayLine {
  std::string text;
  float x = 0;
  float y = 0;
  float width = 0;
};
// Lines 10 pixels apart, the lowest with its top 22 pixels above the
// bottom of a picture `display_height` high, each centred.
std::vector<OverlayLine> LayoutOverlay(const std::string& text, int display_height);

}  // namespace input
