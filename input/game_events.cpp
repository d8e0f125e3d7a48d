/*
 * Translates SDL key and gamepad button events into game events free of SDL types. GameEventOf
 * sorts an event by its type and sends keys through KeyGameEvent, which also takes a key directly,
 * without an SDL event. Neither keeps any state between calls.
 */
#include "input/game_events.h"

#include "input/controls.h"

namespace input {

patch::GameEvent KeyGameEvent(SDL_Scancode code, bool down, bool repeat, uint16_t modifiers) {
  using patch::Key;
  patch::GameEvent out;
  out.st_key = StScancode(code);
  out.repeat = repeat;
  // A key up leaves here with only its ST key and repeat flag; key, letter and shift keep their
  // defaults.
  if (!down) {
    out.type = patch::GameEvent::Type::kKeyUp;
    return out;
  }
  out.type = patch::GameEvent::Type::kKeyDown;
  out.shift = (modifiers & KMOD_SHIFT) != 0;
  // Relies on SDL numbering A to Z consecutively: SDL_SCANCODE_C is two past A and gives 'c'.
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    out.key = Key::kLetter;
    out.letter = static_cast<char>('a' + (code - SDL_SCANCODE_A));
    return out;
  }
  switch (code) {
    case SDL_SCANCODE_ESCAPE: out.key = Key::kEscape; break;
    case SDL_SCANCODE_MINUS: out.key = Key::kMinus; break;
    case SDL_SCANCODE_PERIOD: out.key = Key::kPeriod; break;
    case SDL_SCANCODE_1: out.key = Key::kOne; break;
    case SDL_SCANCODE_SLASH: out.key = Key::kSlash; break;
    case SDL_SCANCODE_RETURN: out.key = Key::kReturn; break;
    case SDL_SCANCODE_BACKSPACE: out.key = Key::kBackspace; break;
    default: break;
  }
  return out;
}

std::optional<patch::GameEvent> GameEventOf(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
    return KeyGameEvent(event.key.keysym.scancode, event.type == SDL_KEYDOWN, event.key.repeat != 0,
                        event.key.keysym.mod);
  if (event.type == SDL_CONTROLLERBUTTONDOWN) {
    patch::GameEvent out;
    out.type = patch::GameEvent::Type::kButtonDown;
    out.button = static_cast<int8_t>(event.cbutton.button);
    return out;
  }
  return std::nullopt;
}

}  // namespace input
