#include "input/game_events.h"

namespace input {

std::optional<patch::GameEvent> GameEventOf(const SDL_Event& event) {
  using patch::Key;
  patch::GameEvent out;
  if (event.type == SDL_KEYDOWN) {
    const SDL_Scancode code = event.key.keysym.scancode;
    out.type = patch::GameEvent::Type::kKeyDown;
    out.shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
    out.repeat = event.key.repeat != 0;
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
      out.key = Key::kLetter;
      out.letter = static_cast<char>('a' + (code - SDL_SCANCODE_A));
    } else {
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
    }
    return out;
  }
  if (event.type == SDL_CONTROLLERBUTTONDOWN) {
    out.type = patch::GameEvent::Type::kButtonDown;
    out.button = event.cbutton.button;
    return out;
  }
  return std::nullopt;
}

}  // namespace input
