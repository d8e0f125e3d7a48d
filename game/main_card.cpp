// The main game's launcher card.
#include "game/main_adaptations.h"

namespace game {

const patch::CardPage& MainGame::Page() const {
  static const patch::CardPage page = {
      "QUORVEX",
      {0.12f, 0.24f, 0.62f, 1},
      {0.95f, 0.55f, 0.12f, 1},
      {"QUORVEX  -  RUNA HALLOK, 1991", "", "Save the creatures. Blast everything else.", "",
       "LEFT STICK / D-PAD   move", "RIGHT STICK          aim (twin-stick game)",
       "A AT THE TITLE       start a twin-stick game",
       "X AT THE TITLE       start a one-stick game",
       "A IN PLAY            fire / lock the fire angle",
       "RB AT THE TITLE      analog aim on / off",
       "BACK                 pause    (Y: the tentacle)",
       "B ON THE PAUSE SCREEN  quit to the title", "B TWICE AT THE TITLE   back to the disks",
       "F12/L3 save   PAUSE/R3 load   END/GUIDE rewind",
       "Keyboard: WASD + Space, cursors + Enter, P pause"},
      "GLINT ARENA",
      {"GLINT ARENA  -  THE DEMO DISK", "", "Our own twin-stick game, standing in for Quorvex.",
       "Seekers chase the ship, bouncers cross the arena.", "", "LEFT STICK / D-PAD   move",
       "RIGHT STICK          fire in its direction", "A AT THE TITLE       start a game",
       "BACK                 pause", "B ON THE PAUSE SCREEN  quit to the title",
       "B TWICE AT THE TITLE   back to the disks", "F12/L3 save   PAUSE/R3 load   END/GUIDE rewind",
       "", "Put your game disk in the game folder to play it."}};
  return page;
}

}  // namespace game
