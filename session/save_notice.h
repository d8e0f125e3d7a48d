// The line over the picture that tells the player a game's save did not
// reach the user folder (the game itself was told it worked), and later
// that the file got saved after all. Each shows for a few seconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "st/tos_state.h"

namespace session {

class SaveNotice {
 public:
  static constexpr uint64_t kShowMs = 5000;
  // The overlay's 320-pixel picture holds 40 characters of its 8x8 font.
  static constexpr size_t kMaxLength = 40;

  // Takes (and empties) the machine's save reports; `now` in milliseconds.
  // A failure among them is what shows; the other names are counted.
  void Take(std::vector<st::SaveReport>& reports, uint64_t now);
  // The line to show at `now`, if any.
  std::optional<std::string> Text(uint64_t now) const;

 private:
  std::string text_;
  uint64_t until_ = 0;
};

}  // namespace session
