/*
 * Offers each press to the game first, passes on to the ST the keys it leaves, then applies the
 * frame's machine inputs.
 */
#include "patch/game_adapter.h"

#include "st/wiring.h"

namespace patch {

GameAdapter::~GameAdapter() {
  if (st::CurrentHookHandlers() == &hook_handlers_) st::SetHookHandlers(nullptr);
}

int DeliverInput(GameAdapter& game, st::Machine& m, const InputRecord& input) {
  int used = 0;
  for (const GameEvent& event : input.events) {
    const bool up = event.type == GameEvent::Type::kKeyUp;
    // Releases are not offered to the game: they go straight to the ST, if the key has an ST code.
    if (!up && game.HandleEvent(m, event, input.now_ms)) {
      ++used;
      continue;
    }
    if (event.type == GameEvent::Type::kButtonDown || event.st_key == 0) continue;
    if (!event.repeat) st::KeyEvent(m, event.st_key, !up);
  }
  ApplyMachineInput(m, input);
  return used;
}

}  // namespace patch
