// The second game's launcher card.
#include "skel/second_game.h"

#include <algorithm>
#include <cmath>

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

const patch::ActionList& SecondGame::Actions() const {
  // Keys by USB usage number, buttons by patch::PadButton. The d-pad moves
  // the pointer slowly in play and steps through the menus.
  static const patch::ActionList actions = {
      {"fire", "Fire (the left mouse button), pick", patch::kNoKey, patch::kPadA},
      {"nosecone", "Nosecone back to the ship (hold)", patch::kNoKey, patch::kPadX},
      {"martyrdom", "Martyrdom: self-destruct (costs a life)", 225, patch::kPadRightShoulder},
      {"fire_mode", "Other fire mode (title: more info)", 226, patch::kPadLeftShoulder},
      {"control", "Control (title: game secrets)", 224, patch::kPadY},
      {"pause", "Pause / resume", 229, patch::kPadBack},
      {"quit", "Quit (twice on the title)", 41, patch::kPadB},
      {"pointer_up", "Pointer up (slowly), menus", patch::kNoKey, patch::kPadDpadUp},
      {"pointer_down", "Pointer down (slowly), menus", patch::kNoKey, patch::kPadDpadDown},
      {"pointer_left", "Pointer left (slowly), menus", patch::kNoKey, patch::kPadDpadLeft},
      {"pointer_right", "Pointer right (slowly), menus", patch::kNoKey, patch::kPadDpadRight},
  };
  return actions;
}

const std::vector<patch::GameAdapter::Tunable>& SecondGame::Tunables() const {
  const StickSettings d;
  static const std::vector<Tunable> tunables = {
      {"skel_stick_speed", "Stick speed", 1, 12, 0.5, d.speed},
      {"skel_stick_curve", "Stick curve", 0.5, 4, 0.25, d.curve},
      {"skel_stick_deadzone", "Stick dead zone", 0, 0.9, 0.05, d.deadzone},
      {"skel_dpad_speed", "D-pad speed", 0.25, 4, 0.25, d.dpad},
  };
  return tunables;
}

bool SecondGame::StickResponse(double x, double& out) const {
  // As the scheme moves the pointer (pointer_scheme.cpp): nothing inside the
  // dead zone, then the rest of the deflection through the curve.
  const StickSettings s = StickSettingsFromStore();
  out = 0;
  if (x > s.deadzone) out = std::pow(std::min(1.0, (x - s.deadzone) / (1.0 - s.deadzone)), s.curve);
  return true;
}

}  // namespace skel
