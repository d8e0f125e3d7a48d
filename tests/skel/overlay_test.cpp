// The second game's help lines over the picture: which text each of its
// screens gives after keys and after a pad's buttons, and at which time.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "skel/second_game.h"

namespace {

using Text = std::optional<std::string>;
// An empty optional means no help line at all, which compares unequal to an empty string.
const Text kNone = std::nullopt;

// One row: the inputs in the order OverlayInputs takes them, then the text expected.
struct SecondCase {
  uint16_t state;
  bool pad;
  uint64_t now, quit_deadline, hint_until;
  Text text;
};

TEST(SecondGameOverlayText, RowsTriedFromTheTop) {
  // In state 5 the quit prompt wins over the hint while both deadlines are ahead; a quit_deadline
  // of 0 is already past at now 5, so the hint shows. The end is exclusive: with hint_until 10 the
  // hint is there at 5 and gone at 10. State 12 gives its text with all times zero, and states 1
  // and 0 give none even with both deadlines ahead.
  const SecondCase cases[] = {
      {5, false, 5, 10, 10, "Press Esc again to quit"},
      {5, true, 5, 10, 10, "Press B again to quit"},
      {5, true, 5, 0, 10, "A: play   X: options   B: quit\nY: game secrets   LB: more info"},
      {5, false, 5, 0, 10, "In play: Esc pauses, Pause: menu"},
      {5, false, 10, 0, 10, kNone},
      {5, true, 10, 0, 10, kNone},
      {12, false, 0, 0, 0,
       "Space: resume   Q or Esc: quit to title\nF12 / Scroll Lock: save / load\nPause: menu   "
       "End: "
       "rewind"},
      {12, true, 0, 0, 0,
       "Back: resume   B: quit to title\nL3 / R3: save / load\nStart: menu   Guide: rewind"},
      {6, true, 0, 0, 0, "D-pad: level - / +   A: let's blast!"},
      {6, false, 0, 0, 0, kNone},
      {9, true, 0, 0, 0, "D-pad: letter   A: pick   B: delete\nStart: done"},
      {9, false, 0, 0, 0, kNone},
      {10, true, 0, 0, 0, "D-pad: choose   A: select   B: back"},
      {10, false, 0, 0, 0, kNone},
      {1, true, 5, 10, 10, kNone},
      {0, true, 5, 10, 10, kNone},
  };
  for (const SecondCase& c : cases) {
    // Filled by position: two of the times swapped here would still compile.
    skel::OverlayInputs in{c.state, c.pad, c.now, c.quit_deadline, c.hint_until};
    // The message leaves out the deadlines, so the second and third rows both print as 5 pad 1 now
    // 5; the expected text tells them apart.
    EXPECT_EQ(skel::OverlayText(in), c.text) << c.state << " pad " << c.pad << " now " << c.now;
  }
}

}  // namespace
