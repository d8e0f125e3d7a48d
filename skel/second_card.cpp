// The second game's launcher card; its rows name actions (patch/help_keys.h).
#include "skel/second_game.h"

namespace skel {

// Built on the first call and kept for the program's life, so callers may hold the reference.
const patch::CardPage& SecondGame::Page() const {
  using patch::HelpRow;
  // Holds two pages, one for the game and one for the demo disk, each with its title and rows. A
  // HelpRow has a label, the pad's column and the keyboard and mouse column. Names in braces must
  // be action names from SecondActions, or front-end ones such as {front.menu}; plain words like
  // LT or START are fixed text and do not follow a rebinding. The rows on quitting describe
  // QuitAction: twice on the title, once when paused. A change there has to be made on both pages.
  static const patch::CardPage page = {
      "SUPER SKELVANE",
      {0.6f, 0.1f, 0.1f, 1},
      {0.62f, 0.25f, 0.85f, 1},
      {"SUPER SKELVANE  -  RUNA HALLOK", "", "Shoot the serpents. Dodge the lasers.",
       HelpRow("", "PAD", "KEYBOARD, MOUSE"), HelpRow("MOVE", "LEFT STICK", "MOUSE"),
       HelpRow("FIRE", "RT OR {fire}", "LEFT BUTTON"),
       HelpRow("NOSECONE", "LT, R STICK", "RIGHT BUTTON"),
       HelpRow("SELF-DESTRUCT", "{martyrdom}", "-"),
       HelpRow("PAUSE, MENU", "{pause}, START", "{quit}, {front.menu}"),
       HelpRow("QUIT TO TITLE", "{quit} WHEN PAUSED", "Q OR {quit} PAUSED"),
       HelpRow("TITLE CHOICES", "{nosecone} / {control} / {fire_mode}",
               "{martyrdom}/{fire_mode}/{control}"),
       HelpRow("BACK TO DISKS", "{quit} TWICE, TITLE", "{quit} TWICE, TITLE"),
       patch::SaveLoadHelpRow(), patch::RewindHelpRow(),
       "The mouse works too: the original controls."},
      "FADING SPARKS",
      {"FADING SPARKS  -  THE DEMO DISK", "", "Our own pointer game, standing in for Skelvane.",
       "Click the sparks before they fade: the brighter", "they still are, the more they score.",
       HelpRow("", "PAD", "KEYBOARD, MOUSE"), HelpRow("MOVE POINTER", "LEFT STICK", "MOUSE"),
       HelpRow("CLICK", "RT OR {fire}", "LEFT BUTTON"),
       HelpRow("PAUSE, MENU", "{pause}, START", "{quit}, {front.menu}"),
       HelpRow("QUIT TO TITLE", "{quit} WHEN PAUSED", "Q OR {quit} PAUSED"),
       HelpRow("BACK TO DISKS", "{quit} TWICE, TITLE", "{quit} TWICE, TITLE"),
       patch::SaveLoadHelpRow(), patch::RewindHelpRow()}};
  return page;
}

}  // namespace skel
