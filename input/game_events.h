// SDL events as the games' own schemes read them (patch/game_adapter.h),
// which know no SDL: key downs and ups become the schemes' keys (with the
// ST key each stands for), gamepad button downs their buttons.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "patch/game_adapter.h"

namespace input {

// A key going down or up.
patch::GameEvent KeyGameEvent(SDL_Scancode code, bool down, bool repeat, uint16_t modifiers);
// The event's record; none for events the schemes do not read.
std::optional<patch::GameEvent> GameEventOf(const SDL_Event& event);

}  // namespace input
