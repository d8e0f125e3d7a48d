#include "patch/game_adapter.h"

#include <algorithm>

#include "st/wiring.h"

namespace patch {

std::string HelpRow(const std::string& what, const std::string& pad, const std::string& keys) {
  constexpr size_t kColumn = 16;
  std::string row = what;
  row.resize(std::max(kColumn, row.size() + 1), ' ');
  row += pad;
  row.resize(std::max(2 * kColumn, row.size() + 1), ' ');
  return row + keys;
}

std::string SaveLoadHelpRow() { return HelpRow("SAVE / LOAD", "L3 / R3", "F12 / SCROLL LOCK"); }
std::string RewindHelpRow() { return HelpRow("REWIND (HOLD)", "GUIDE", "END"); }

GameAdapter::~GameAdapter() {
  if (st::CurrentHookHandlers() == &hook_handlers_) st::SetHookHandlers(nullptr);
}

int DeliverInput(GameAdapter& game, st::Machine& m, const InputRecord& input) {
  int used = 0;
  for (const GameEvent& event : input.events) {
    const bool up = event.type == GameEvent::Type::kKeyUp;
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
