// The help lines drawn over the bottom of the picture: each game's adapter
// gives their text (patch/game_adapter.h), naming the keyboard's keys or
// the pad's buttons as the last input came from; here they are laid out,
// and the session draws them with the presenter's 8x8 font.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "input/controls.h"

namespace input {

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
