// The main game's launcher card.
#include "game/main_adaptations.h"

namespace game {

const patch::CardPage& MainGame::Page() const {
  using patch::HelpRow;
  static const patch::CardPage page = {
      "QUORVEX",
      {0.12f, 0.24f, 0.62f, 1},
      {0.95f, 0.55f, 0.12f, 1},
      {"QUORVEX  -  RUNA HALLOK, 1991", "", "Save the creatures. Blast everything else.",
       HelpRow("", "PAD", "KEYBOARD"), HelpRow("MOVE", "LEFT STICK", "WASD"),
       HelpRow("AIM AND FIRE", "RIGHT STICK", "ARROWS"),
       HelpRow("START 2-STICK", "A AT TITLE", "ENTER AT THE TITLE"),
       HelpRow("START 1-STICK", "X AT TITLE", "SPACE AT THE TITLE"),
       HelpRow("FIRE / LOCK", "A", "SPACE"),
       HelpRow("PAUSE, MENU", "BACK, START", "ESC OR P, PAUSE"),
       HelpRow("TENTACLE", "Y WHEN PAUSED", "T / G PAUSED"),
       HelpRow("QUIT TO TITLE", "B WHEN PAUSED", "ESC WHEN PAUSED"),
       HelpRow("BACK TO DISKS", "B TWICE, TITLE", "ESC TWICE, TITLE"), patch::SaveLoadHelpRow(),
       patch::RewindHelpRow()},
      "GLINT ARENA",
      {"GLINT ARENA  -  THE DEMO DISK", "", "Our own twin-stick game, standing in for Quorvex.",
       HelpRow("", "PAD", "KEYBOARD"), HelpRow("MOVE", "LEFT STICK", "WASD"),
       HelpRow("AIM AND FIRE", "RIGHT STICK", "ARROWS"),
       HelpRow("START A GAME", "A AT TITLE", "SPACE OR ARROWS"),
       HelpRow("PAUSE, MENU", "BACK, START", "ESC OR P, PAUSE"),
       HelpRow("QUIT TO TITLE", "B WHEN PAUSED", "ESC WHEN PAUSED"),
       HelpRow("BACK TO DISKS", "B TWICE, TITLE", "ESC TWICE, TITLE"), patch::SaveLoadHelpRow(),
       patch::RewindHelpRow(), "", "Put your game disk in the game folder to play it."}};
  return page;
}

}  // namespace game
