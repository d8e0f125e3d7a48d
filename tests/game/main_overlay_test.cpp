// The main game's help lines over the picture: which text each screen
// gives after keys and after a pad's buttons, and at which time.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "game/main_adaptations.h"

namespace {

using MainState = patch::Screen;
using Text = std::optional<std::string>;

// An empty optional compares unequal to an empty string, so these rows demand no text at all, not
// a blank line.
const Text kNone = std::nullopt;
const Text kPausedKeys =
    "O: resume   Esc: quit to title\nT / G: tentacle on / off\nF12 / Scroll Lock: save / "
    "load\nPause: menu   End: rewind";

struct MainCase {
  MainState state;
  bool pad;
  // Both limits are exclusive: with a limit of 10 the text shows at now 5 and is gone at now 10. A
  // limit of 0 has already passed, which lets a row test the other one alone.
  uint64_t now, quit_deadline, aim_hint_until;
  bool analog_aim;
  Text text;
};

TEST(MainOverlayText, RowsTriedFromTheTop) {
  // The title row with both limits at 10 and now at 5 expects the quit prompt, so that prompt
  // outranks the aim hint.
  const MainCase cases[] = {
      {MainState::kPaused, false, 0, 0, 0, false, kPausedKeys},
      {MainState::kPaused, true, 0, 0, 0, false,
       "Back: resume   B: quit to title\nY: tentacle (left stick plays)\nL3 / R3: save / "
       "load\nStart: menu   Guide: rewind"},
      // The pause text wins over a running quit prompt.
      {MainState::kPaused, false, 5, 10, 10, false, kPausedKeys},
      {MainState::kTitle, false, 5, 10, 0, false, "Press Esc again to quit"},
      {MainState::kTitle, true, 5, 10, 10, true, "Press B again to quit"},
      {MainState::kTitle, false, 10, 10, 0, false, kNone},
      {MainState::kTitle, true, 5, 0, 10, true, "RB: analog aim ON"},
      {MainState::kTitle, true, 5, 0, 10, false, "RB: analog aim OFF (8 directions)"},
      {MainState::kTitle, true, 10, 0, 10, false, kNone},
      {MainState::kTitle, false, 5, 0, 10, true, "In play: Esc or P pauses, Pause: menu"},
      {MainState::kTitle, false, 10, 0, 10, true, kNone},
      {MainState::kInPlay, true, 5, 10, 10, true, kNone},
      {MainState::kOther, false, 5, 10, 10, true, kNone},
  };
  for (const MainCase& c : cases) {
    // The values are matched by position, so their order must follow the struct's fields.
    patch::OverlayInputs in{c.pad, c.now, c.quit_deadline, c.aim_hint_until, c.analog_aim};
    // A mismatch doesn't stop the loop. Some rows share state, pad and now; their expected text
    // tells them apart.
    EXPECT_EQ(game::MainOverlayText(c.state, in), c.text)
        << static_cast<int>(c.state) << " pad " << c.pad << " now " << c.now;
  }
}

}  // namespace
