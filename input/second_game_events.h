// SDL events to the second game's control scheme (skel/), which knows no SDL:
// key downs become the scheme's keys, gamepad button downs its buttons.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace skel {
class SecondGame;
}
namespace st {
class Machine;
}

namespace input {

// True when the event was used.
bool HandleSecondGameEvent(const SDL_Event& event, skel::SecondGame& game, st::Machine& m,
                           uint64_t now_ms);

}  // namespace input
