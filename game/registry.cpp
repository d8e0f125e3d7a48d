/*
 * Builds the game adapters and finds one by its program name or launcher card. AllAdapters is the
 * list behind both lookups, and as nothing is cached each lookup builds the whole set anew. The
 * settings functions keep no adapter and pass changes on to the games.
 */
#include "game/registry.h"

#include "game/main_adaptations.h"
#include "settings/settings.h"
#include "skel/second_game.h"

namespace game {

std::vector<std::unique_ptr<patch::GameAdapter>> AllAdapters() {
  std::vector<std::unique_ptr<patch::GameAdapter>> adapters;
  adapters.push_back(std::make_unique<MainGame>());
  adapters.push_back(std::make_unique<skel::SecondGame>());
  return adapters;
}

std::unique_ptr<patch::GameAdapter> AdapterFor(const std::string& program) {
  for (std::unique_ptr<patch::GameAdapter>& adapter : AllAdapters()) {
    // Moved out of the temporary list, which lives until the loop ends; the other adapters are
    // destroyed with it.
    if (program == adapter->Program()) return std::move(adapter);
  }
  return nullptr;
}

std::unique_ptr<patch::GameAdapter> SessionAdapter(const std::string& program) {
  std::unique_ptr<patch::GameAdapter> adapter = AdapterFor(program);
  if (!adapter) adapter = std::make_unique<skel::SecondGame>();
  return adapter;
}

std::string ProgramOfCard(int card) {
  for (const std::unique_ptr<patch::GameAdapter>& adapter : AllAdapters()) {
    if (adapter->Card() == card) return adapter->Program();
  }
  return "";
}

std::string MainProgram() { return ProgramOfCard(0); }

void ReadGameSettings(patch::GameAdapter& running) {
  skel::ReadSecondGameSettings();
  running.SettingsChanged();
}

void PrepareGameSettings() {
  skel::SettingDefaults();
  skel::ReadSecondGameSettings();
}

}  // namespace game
