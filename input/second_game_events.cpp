/*
 * Turns SDL key and gamepad button presses into calls on the second game and passes back its
 * answer; every other event, releases included, counts as unused.
 */
#include "input/second_game_events.h"

#include "skel/second_game.h"

namespace input {

bool HandleSecondGameEvent(const SDL_Event& event, skel::SecondGame& game, st::Machine& m,
                           uint64_t now_ms) {
  using skel::Key;
  if (event.type == SDL_KEYDOWN) {
    const SDL_Scancode code = event.key.keysym.scancode;
    const bool shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
    // A key outside the table still reaches the game, as kOther with letter 0.
    Key key = Key::kOther;
    char letter = 0;
    // SDL numbers the letter scancodes in a row, so the distance from A gives the letter: D is 3
    // past A, hence 'd'.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
      key = Key::kLetter;
      letter = static_cast<char>('a' + (code - SDL_SCANCODE_A));
    } else {
      switch (code) {
        case SDL_SCANCODE_ESCAPE: key = Key::kEscape; break;
        case SDL_SCANCODE_MINUS: key = Key::kMinus; break;
        case SDL_SCANCODE_PERIOD: key = Key::kPeriod; break;
        case SDL_SCANCODE_1: key = Key::kOne; break;
        case SDL_SCANCODE_SLASH: key = Key::kSlash; break;
        case SDL_SCANCODE_RETURN: key = Key::kReturn; break;
        case SDL_SCANCODE_BACKSPACE: key = Key::kBackspace; break;
        default: break;
      }
    }
    return game.KeyDown(m, key, letter, shift, event.key.repeat != 0, now_ms);
  }
  if (event.type == SDL_CONTROLLERBUTTONDOWN)
    return game.ButtonDown(m, event.cbutton.button, now_ms);
  return false;
}

}  // namespace input
