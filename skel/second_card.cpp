// The second game's launcher card.
#include "skel/second_game.h"

namespace skel {

const patch::CardPage& SecondGame::Page() const {
  using patch::HelpRow;
  static const patch::CardPage page = {
      "SUPER SKELVANE",
      {0.6f, 0.1f, 0.1f, 1},
      {0.62f, 0.25f, 0.85f, 1},
      {"SUPER SKELVANE  -  RUNA HALLOK", "", "Shoot the serpents. Dodge the lasers.",
       HelpRow("", "PAD", "KEYBOARD, MOUSE"), HelpRow("MOVE", "LEFT STICK", "MOUSE"),
       HelpRow("FIRE", "RT OR A", "LEFT BUTTON"),
       HelpRow("NOSECONE", "LT, R STICK", "RIGHT BUTTON"), HelpRow("SELF-DESTRUCT", "RB", "-"),
       HelpRow("PAUSE, MENU", "BACK, START", "ESC, PAUSE"),
       HelpRow("QUIT TO TITLE", "B WHEN PAUSED", "Q OR ESC PAUSED"),
       HelpRow("TITLE CHOICES", "X / Y / LB", "SHIFT/ALT/CTRL"),
       HelpRow("BACK TO DISKS", "B TWICE, TITLE", "ESC TWICE, TITLE"), patch::SaveLoadHelpRow(),
       patch::RewindHelpRow(), "The mouse works too: the original controls."},
      "FADING SPARKS",
      {"FADING SPARKS  -  THE DEMO DISK", "", "Our own pointer game, standing in for Skelvane.",
       "Click the sparks before they fade: the brighter", "they still are, the more they score.",
       HelpRow("", "PAD", "KEYBOARD, MOUSE"), HelpRow("MOVE POINTER", "LEFT STICK", "MOUSE"),
       HelpRow("CLICK", "RT OR A", "LEFT BUTTON"),
       HelpRow("PAUSE, MENU", "BACK, START", "ESC, PAUSE"),
       HelpRow("QUIT TO TITLE", "B WHEN PAUSED", "Q OR ESC PAUSED"),
       HelpRow("BACK TO DISKS", "B TWICE, TITLE", "ESC TWICE, TITLE"), patch::SaveLoadHelpRow(),
       patch::RewindHelpRow()}};
  return page;
}

}  // namespace skel
