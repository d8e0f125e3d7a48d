// SDL events as the games' own schemes read them (patch/game_adapter.h),
// which know no SDL: key downs become the schemes' keys, gamepad button
// downs their buttons.
#pragma once

#include <SDL.h>

#include <optional>

#include "patch/game_adapter.h"

namespace input {

// The event's record; none for events the schemes do not read.
std::optional<patch::GameEvent> GameEventOf(const SDL_Event& event);

}  // namespace input
