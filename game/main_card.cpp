// The main game's launcher card; its rows name actions (patch/help_keys.h).
#include <string>

#include "game/main_adaptations.h"

namespace game {

namespace {

// The two sticks' keys (patch/help_keys.h).
constexpr const char* kMove = "{move_up move_left move_down move_right}";
// These names must match the actions in MainActions; both pages below use them.
constexpr const char* kAim = "{aim_up aim_left aim_down aim_right}";

}  // namespace

// The page is built on the first call and lives until the program ends, so callers may keep the
// reference.
const patch::CardPage& MainGame::Page() const {
  using patch::HelpRow;
  // Two sets of title and rows, for the game and for the demo disk. Row cells run label, pad,
  // keyboard. Names in braces are actions, so renaming one in MainActions means renaming it here,
  // while words such as LEFT STICK or G are fixed text. The quit rows follow ActionEffect: quit
  // leaves for the title only from the pause screen, as in play it just pauses.
  static const patch::CardPage page = {
      "QUORVEX",
      {0.12f, 0.24f, 0.62f, 1},
      {0.95f, 0.55f, 0.12f, 1},
      {"QUORVEX  -  RUNA HALLOK, 1991", "", "Save the creatures. Blast everything else.",
       HelpRow("", "PAD", "KEYBOARD"), HelpRow("MOVE", "LEFT STICK", kMove),
       HelpRow("AIM AND FIRE", "RIGHT STICK", kAim),
       HelpRow("START 2-STICK", "{start_fire} AT TITLE", "{aim_fire} AT THE TITLE"),
       HelpRow("START 1-STICK", "{move_fire} AT TITLE", "{move_fire} AT THE TITLE"),
       HelpRow("FIRE / LOCK", "{start_fire}", "{move_fire}"),
       HelpRow("PAUSE, MENU", "{pause}, START", "{quit} OR {pause}, {front.menu}"),
       HelpRow("TENTACLE", "{tentacle} WHEN PAUSED", "{tentacle} / G PAUSED"),
       HelpRow("QUIT TO TITLE", "{quit} WHEN PAUSED", "{quit} WHEN PAUSED"),
       HelpRow("BACK TO DISKS", "{quit} TWICE, TITLE", "{quit} TWICE, TITLE"),
       patch::SaveLoadHelpRow(), patch::RewindHelpRow()},
      "GLINT ARENA",
      {"GLINT ARENA  -  THE DEMO DISK", "", "Our own twin-stick game, standing in for Quorvex.",
       HelpRow("", "PAD", "KEYBOARD"), HelpRow("MOVE", "LEFT STICK", kMove),
       HelpRow("AIM AND FIRE", "RIGHT STICK", kAim),
       HelpRow("START A GAME", "{start_fire} AT TITLE", std::string("{move_fire} OR ") + kAim),
       HelpRow("PAUSE, MENU", "{pause}, START", "{quit} OR {pause}, {front.menu}"),
       HelpRow("QUIT TO TITLE", "{quit} WHEN PAUSED", "{quit} WHEN PAUSED"),
       HelpRow("BACK TO DISKS", "{quit} TWICE, TITLE", "{quit} TWICE, TITLE"),
       patch::SaveLoadHelpRow(), patch::RewindHelpRow(), "",
       "Put your game disk in the game folder to play it."}};
  return page;
}

}  // namespace game
