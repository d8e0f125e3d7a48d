// SDL events as the games' own schemes read them.
#include "input/game_events.h"

#include <gtest/gtest.h>

#include "input_fixture.h"

namespace {

using input_test::Button;
using input_test::Key;
using patch::GameEvent;

// Each SDL event gives at most one GameEvent, and an empty result means that the games' schemes
// have nothing to read.
TEST(GameEvents, KeysAndButtonDowns) {
  struct Case {
    SDL_Event event;
    patch::Key key;
    // Filled only for kLetter, in lower case; 0 for the other keys.
    char letter;
    bool repeat;
  };
  const Case keys[] = {
      {Key(SDL_SCANCODE_A, true), patch::Key::kLetter, 'a', false},
      {Key(SDL_SCANCODE_Z, true, true), patch::Key::kLetter, 'z', true},
      {Key(SDL_SCANCODE_ESCAPE, true), patch::Key::kEscape, 0, false},
      {Key(SDL_SCANCODE_MINUS, true), patch::Key::kMinus, 0, false},
      {Key(SDL_SCANCODE_PERIOD, true), patch::Key::kPeriod, 0, false},
      {Key(SDL_SCANCODE_1, true), patch::Key::kOne, 0, false},
      {Key(SDL_SCANCODE_SLASH, true), patch::Key::kSlash, 0, false},
      {Key(SDL_SCANCODE_RETURN, true), patch::Key::kReturn, 0, false},
      {Key(SDL_SCANCODE_BACKSPACE, true), patch::Key::kBackspace, 0, false},
      {Key(SDL_SCANCODE_2, true), patch::Key::kOther, 0, false},
  };
  // A key without a value of its own, such as 2, still gives an event, as kOther; it isn't
  // dropped.
  for (const Case& c : keys) {
    const std::optional<GameEvent> e = input::GameEventOf(c.event);
    // Stops the test on an empty result, because the checks below read through the optional.
    ASSERT_TRUE(e.has_value()) << c.event.key.keysym.scancode;
    EXPECT_EQ(e->type, GameEvent::Type::kKeyDown);
    EXPECT_EQ(e->key, c.key) << c.event.key.keysym.scancode;
    EXPECT_EQ(e->letter, c.letter) << c.event.key.keysym.scancode;
    EXPECT_EQ(e->repeat, c.repeat) << c.event.key.keysym.scancode;
  }
  SDL_Event shifted = Key(SDL_SCANCODE_SLASH, true);
  // Shift is taken from the modifier bits of the key event itself, so no separate Shift press has
  // to come first.
  shifted.key.keysym.mod = KMOD_LSHIFT;
  EXPECT_TRUE(input::GameEventOf(shifted)->shift);
  EXPECT_FALSE(input::GameEventOf(Key(SDL_SCANCODE_SLASH, true))->shift);

  const std::optional<GameEvent> button =
      input::GameEventOf(Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true));
  ASSERT_TRUE(button.has_value());
  EXPECT_EQ(button->type, GameEvent::Type::kButtonDown);
  EXPECT_EQ(button->button, patch::kPadDpadLeft);

  // Keys carry the ST key they stand for; a release is an event too, so an
  // unused key comes up in the ST.
  EXPECT_EQ(input::GameEventOf(Key(SDL_SCANCODE_A, true))->st_key, 0x1E);
  // 0 means that no ST key stands behind F12; the event is still made.
  EXPECT_EQ(input::GameEventOf(Key(SDL_SCANCODE_F12, true))->st_key, 0);
  const std::optional<GameEvent> up = input::GameEventOf(Key(SDL_SCANCODE_A, false));
  ASSERT_TRUE(up.has_value());
  EXPECT_EQ(up->type, GameEvent::Type::kKeyUp);
  // The release carries the plain code 0x1E, without the release bit 0x80; the type alone tells up
  // from down.
  EXPECT_EQ(up->st_key, 0x1E);
  // Unlike a key's, a button's release gives no event.
  EXPECT_FALSE(input::GameEventOf(Button(SDL_CONTROLLER_BUTTON_A, false)).has_value());
}

}  // namespace
